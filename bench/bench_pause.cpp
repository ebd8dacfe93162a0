// Pausing and playing on as the user sees them, read from the X server's
// pixels, beside mpv (skipped when mpv is not installed), on a 640 x 360
// H.264 AVI at 50 frames a second with B-frames and a GOP of 250, every
// frame showing its number (TestMedia::numberedFrames). Prints, over the
// runs:
//   P: the frames between the one on screen just before the key and the
//      one the picture rests on (negative: the rest lies before what the
//      user saw); mpv gets its pause over its socket;
//   play on: from a rest after P, the time until the next frame is on
//      screen and the frames skipped on the way (0: the frame after the
//      rest came first), and how often the picture read black on the way;
//      and once from the first frame of the file opened;
//   play on after a step: the same, from a rest one frame step (.) after
//      the rest of a pause, where the player must seek before it plays on.
// Run under an X server, e.g.
//   xvfb-run -a -s "-screen 0 1920x1200x24" bench_pause [runs]

#include "BenchMedian.h"
#include "BenchMpv.h"
#include "BenchScreen.h"
#include "TestMedia.h"
#include "BenchWindow.h"

#include "app/OrvStartup.h"
#include "engine/TVlcPlayer.h"

#include <QApplication>
#include <QListWidget>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

namespace {

constexpr int DefaultRuns = 20;
constexpr int Fps = 50;
constexpr int Frames = 60 * Fps;
constexpr QSize VideoSize(640, 360);
constexpr QRect MpvWindow(0, 0, 640, 360);

// The screen reads a frame's number modulo 256: the difference of two
// numbers read close together, as a signed count.
int FramesBetween(int AFrom, int ATo)
{
    return ((ATo - AFrom + 128) % 256 + 256) % 256 - 128;
}

struct TFigures
{
    std::vector<double> pauseFrames;
    std::vector<double> playOnMs;
    std::vector<double> playOnSkipped;
    // Reads of the screen during a play on that found the picture black.
    int playOnDark = 0;
};

// The picture in AArea (global pixels) is black: the band FrameOnScreen
// reads first, far from black in every frame, is.
bool PictureIsBlack(const QRect& AArea)
{
    const QImage band = QGuiApplication::primaryScreen()
                            ->grabWindow(0, AArea.x(), AArea.y() + AArea.height() * 3 / 4, AArea.width(), 4)
                            .toImage();
    double grey = 0;
    for (int y = 0; y < band.height(); ++y)
        for (int x = 0; x < band.width(); ++x)
            grey += qGray(band.pixel(x, y));
    return !band.isNull() && grey / (band.width() * band.height()) < 20;
}

// Plays for a while from a rest, reading the screen, then pauses with
// APause: what the pause and the play on before it showed.
bool Measure(const QRect& AArea, const std::function<void()>& APlayOn, const std::function<void()>& APause,
             const std::function<bool()>& AResting, TFigures& AFigures)
{
    const int rest = FrameOnScreen(AArea);
    if (rest < 0)
        return false;
    QElapsedTimer clock;
    clock.start();
    APlayOn();
    int next = -1;
    if (!RunUntil([&] {
            const int shown = FrameOnScreen(AArea);
            if (shown >= 0 && shown != rest)
                next = shown;
            if (shown < 0 && PictureIsBlack(AArea))
                ++AFigures.playOnDark;
            return next >= 0;
        }))
        return false;
    AFigures.playOnMs.push_back(Ms(clock));
    AFigures.playOnSkipped.push_back(FramesBetween(rest, next) - 1);
    // Plays on for 0.3 to 1.2 s, then pauses on the frame read last.
    const qint64 playFor = 300 + QRandomGenerator::global()->bounded(900);
    int seen = -1;
    if (!RunUntil([&] {
            if (const int shown = FrameOnScreen(AArea); shown >= 0)
                seen = shown;
            return clock.elapsed() > playFor && seen >= 0;
        }))
        return false;
    APause();
    if (!RunUntil(AResting))
        return false;
    int rested = -1;
    if (!RunUntil([&] { return (rested = FrameOnScreen(AArea)) >= 0; }))
        return false;
    AFigures.pauseFrames.push_back(FramesBetween(seen, rested));
    return true;
}

void PrintFigures(const char* AWho, const TFigures& AFigures)
{
    if (AFigures.pauseFrames.empty()) {
        std::printf("  %-8s no figures\n", AWho);
        return;
    }
    std::map<int, int> counts;
    for (const double frames : AFigures.pauseFrames)
        ++counts[int(frames)];
    std::printf("  %-8s P: frames from the one seen to the rest, min %+d, median %+.1f, max %+d;  counts:", AWho,
                counts.begin()->first, BenchMedian(AFigures.pauseFrames), counts.rbegin()->first);
    for (const auto& [frames, count] : counts)
        std::printf(" %+d:%d", frames, count);
    std::printf("\n  %-8s play on: next frame after %.1f ms (median; max %.1f), frames skipped median %.1f, max %.0f\n",
                AWho, BenchMedian(AFigures.playOnMs),
                *std::max_element(AFigures.playOnMs.begin(), AFigures.playOnMs.end()),
                BenchMedian(AFigures.playOnSkipped),
                *std::max_element(AFigures.playOnSkipped.begin(), AFigures.playOnSkipped.end()));
    std::printf("  %-8s play on: %d reads of the screen found the picture black\n", AWho, AFigures.playOnDark);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(3, atoi(argv[1])) : DefaultRuns;

    QTemporaryDir home;
    QTemporaryDir media;
    TestMedia::isolateHome(home.path());
    OrvStartup_ModuleInit();

    const QString video = media.filePath(QStringLiteral("a.avi"));
    std::printf("making a 640x360 H.264 video of %d frames at %d fps...\n", Frames, Fps);
    std::fflush(stdout);
    if (!TestMedia::makeVideo(video, TestMedia::withCodec(TestMedia::numberedFrames(Frames, Fps, VideoSize),
                                                          TestMedia::h264LongGop()))) {
        std::fprintf(stderr, "cannot make the test video (ffmpeg)\n");
        return 1;
    }

    TFigures scenora;
    TFigures fromFirst;
    TFigures afterStep;
    const int stepRuns = std::max(3, runs / 2);
    {
        TBenchWindow opened(video);
        if (!opened.Exposed())
            return 1;
        TfrmMainBenchAccess& access = opened.Access;
        QListWidget* list = access.ListBoxFiles();
        opened.ChooseVideo();
        const QRect area = PictureArea(opened.Window, VideoSize);
        TVlcPlayer* const player = access.Player();
        if (!RunUntil([&] { return FrameOnScreen(area) == 0 && player->GetState() == vlcPlayer_Paused; })) {
            std::fprintf(stderr, "the first frame did not show\n");
            return 1;
        }
        const auto key = [&] { QTest::keyClick(list, Qt::Key_P); };
        // The first run plays on from the first frame, as the engine
        // opened the file: measured apart.
        for (int run = 0; run <= runs; ++run) {
            if (!Measure(area, key, key, [&] { return player->IsRestShown(); }, run == 0 ? fromFirst : scenora)) {
                std::fprintf(stderr, "Scenora: run %d did not complete\n", run);
                return 1;
            }
        }
        for (int run = 0; run < stepRuns; ++run) {
            const int rest = FrameOnScreen(area);
            QTest::keyClick(list, Qt::Key_Period);
            if (!RunUntil([&] { return player->IsRestShown() && FrameOnScreen(area) == (rest + 1) % 256; })
                || !Measure(area, key, key, [&] { return player->IsRestShown(); }, afterStep)) {
                std::fprintf(stderr, "Scenora: run %d after a step did not complete\n", run);
                return 1;
            }
        }
        opened.Window.hide();
    }

    TFigures mpv;
    TFigures mpvAfterStep;
    if (TMpv::Installed()) {
        TMpv peer;
        const QStringList output {"--vo=x11", "--hwdec=no", "--no-border", "--force-window=immediate",
                                  "--keep-open=always",
                                  QStringLiteral("--geometry=%1x%2+%3+%4")
                                      .arg(MpvWindow.width())
                                      .arg(MpvWindow.height())
                                      .arg(MpvWindow.x())
                                      .arg(MpvWindow.y())};
        const QRect area = MpvWindow.adjusted(2, 2, -2, -2);
        bool ok = peer.Start(video, output) && RunUntil([&] {
                      peer.Drain();
                      return FrameOnScreen(area) == 0;
                  });
        const auto pause = [&](bool APaused) {
            peer.Send({QStringLiteral("set_property"), QStringLiteral("pause"), APaused});
        };
        // mpv at rest: its picture stays put for a tenth of a second.
        int last = -1;
        QElapsedTimer still;
        const auto resting = [&] {
            peer.Drain();
            const int shown = FrameOnScreen(area);
            if (shown != last || !still.isValid()) {
                last = shown;
                still.start();
            }
            return still.elapsed() > 100;
        };
        for (int run = 0; ok && run < runs; ++run)
            ok = Measure(area, [&] { pause(false); }, [&] { pause(true); }, resting, mpv);
        for (int run = 0; ok && run < stepRuns; ++run) {
            const int rest = FrameOnScreen(area);
            peer.Send({QStringLiteral("frame-step")});
            ok = RunUntil([&] {
                     peer.Drain();
                     return FrameOnScreen(area) == (rest + 1) % 256;
                 })
                 && Measure(area, [&] { pause(false); }, [&] { pause(true); }, resting, mpvAfterStep);
        }
        if (!ok)
            std::printf("mpv could not be measured\n");
    } else {
        std::printf("mpv is not installed: Scenora's figures only\n");
    }

    std::printf("640x360 H.264, %d fps, GOP 250, B-frames; screen read every 2 ms; %d runs\n", Fps, runs);
    PrintFigures("Scenora", scenora);
    std::printf("  %-8s play on from the first frame: next frame after %.1f ms, %.0f frames skipped\n", "",
                fromFirst.playOnMs.front(), fromFirst.playOnSkipped.front());
    PrintFigures("mpv", mpv);
    std::printf("After a frame step (.; mpv: frame-step), %d runs:\n", stepRuns);
    PrintFigures("Scenora", afterStep);
    PrintFigures("mpv", mpvAfterStep);
    return 0;
}
