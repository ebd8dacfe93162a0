// Steps and opening as the user sees them, read from the X server's pixels,
// beside mpv (skipped when mpv is not installed), on a 1920 x 1080 H.264 AVI
// at 50 frames a second with B-frames, a GOP of 250 and film grain, so that
// decoding costs what real video costs. Every frame shows its number
// (TestMedia::numberedFrames), so a screen read tells which frame is on
// screen. Prints, median of the runs each:
//   step +20 ms / -20 ms: the key, until the next / the previous frame is on
//                  screen, from frame 150 (3 s into the GOP) on; mpv gets
//                  the same step as an exact relative seek over its socket;
//   frame . / ,:   the key, until the next / the previous frame is on
//                  screen, from frame 150 on; mpv gets frame-step and
//                  frame-back-step (which seeks back to the key frame and
//                  decodes forward);
//   . held down:   frames shown per second while the key repeats every
//                  millisecond for 2 s, beside the video's own rate;
//   click -> first picture: a click on the other file until its first frame
//                  is on screen (the window's 200 ms settling delay shown
//                  apart), against mpv's loadfile until its first frame;
//                  once a step after the first frame of the file before,
//                  while the engine may still be opening that file, and
//                  once after the engine has opened it and rests, as mpv
//                  has at its loadfile after its exact seek.
// Run under an X server, e.g.
//   xvfb-run -a -s "-screen 0 1920x1200x24" bench_steps [runs]

#include "BenchMedian.h"
#include "BenchMpv.h"
#include "BenchScreen.h"
#include "TestMedia.h"
#include "BenchWindow.h"

#include "app/OrvStartup.h"
#include "engine/TVlcPlayer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QListWidget>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int DefaultRuns = 10;
constexpr int Fps = 50;
constexpr int Frames = 300;
constexpr QSize VideoSize(1920, 1080);
// Where the steps start: 3 s into the GOP that starts with the first frame.
constexpr int StepFromFrame = 150;
// The window's settling delay before the first-frame rest.
constexpr double SettleMs = 200;
// mpv's window, at the screen's top left corner (no window manager moves it).
constexpr QRect MpvWindow(0, 0, 960, 540);

void Print(const char* AName, const std::vector<double>& AScenora, const std::vector<double>& AMpv,
           double AScenoraLess = 0)
{
    if (AScenora.empty()) {
        std::printf("  %-28s no figures\n", AName);
        return;
    }
    const double ours = BenchMedian(AScenora) - AScenoraLess;
    if (AMpv.empty()) {
        std::printf("  %-28s Scenora %8.1f ms   mpv    -\n", AName, ours);
        return;
    }
    const double theirs = BenchMedian(AMpv);
    std::printf("  %-28s Scenora %8.1f ms   mpv %8.1f ms   %.2fx mpv\n", AName, ours, theirs, ours / theirs);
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

    // The second video numbers its frames from 200, so that its first frames
    // are told apart from those of the first, where the steps are measured
    // (the screen reads 8 bits of a frame's number).
    const QStringList names {QStringLiteral("a.avi"), QStringLiteral("b.avi")};
    const int firstNumbers[] = {0, 200};
    std::printf("making two 1920x1080 H.264 videos of %d frames at %d fps...\n", Frames, Fps);
    std::fflush(stdout);
    for (int file = 0; file < names.size(); ++file) {
        const TestMedia::VideoFormat format = TestMedia::withGrain(TestMedia::withCodec(
            TestMedia::numberedFrames(Frames, Fps, VideoSize, firstNumbers[file]), TestMedia::h264LongGop()));
        if (!TestMedia::makeVideo(media.filePath(names[file]), format)) {
            std::fprintf(stderr, "cannot make the test videos (ffmpeg)\n");
            return 1;
        }
    }
    const auto firstNumberOf = [&](const QString& APath) {
        return firstNumbers[names.indexOf(QFileInfo(APath).fileName())];
    };

    std::vector<double> forward, back, frameForward, frameBack, click, clickSettled;
    double heldFps = 0;
    {
        TBenchWindow opened(media.filePath(names[0]));
        if (!opened.Exposed())
            return 1;
        TfrmMainBenchAccess& access = opened.Access;
        QListWidget* list = access.ListBoxFiles();
        opened.ChooseVideo();
        const QRect area = PictureArea(opened.Window, VideoSize);
        if (!RunUntil([&] { return FrameOnScreen(area) == 0; })) {
            std::fprintf(stderr, "the first frame did not show\n");
            return 1;
        }
        QElapsedTimer clock;
        const auto measuredStep = [&](Qt::Key AKey, Qt::KeyboardModifiers AModifiers, int AExpected,
                                      std::vector<double>* AFigures) {
            clock.start();
            QTest::keyClick(list, AKey, AModifiers);
            if (!RunUntil([&] { return FrameOnScreen(area) == AExpected; })) {
                std::fprintf(stderr, "frame %d did not show (frame %d does)\n", AExpected, FrameOnScreen(area));
                return false;
            }
            if (AFigures)
                AFigures->push_back(Ms(clock));
            return true;
        };
        for (int second = 1; second <= StepFromFrame / Fps; ++second) {
            if (!measuredStep(Qt::Key_Right, Qt::ControlModifier, second * Fps, nullptr))
                return 1;
        }
        int frame = StepFromFrame;
        for (int run = 0; run < runs; ++run) {
            if (!measuredStep(Qt::Key_Right, Qt::NoModifier, ++frame, &forward))
                return 1;
        }
        for (int run = 0; run < runs; ++run) {
            if (!measuredStep(Qt::Key_Left, Qt::NoModifier, --frame, &back))
                return 1;
        }
        for (int run = 0; run < runs; ++run) {
            if (!measuredStep(Qt::Key_Period, Qt::NoModifier, ++frame, &frameForward))
                return 1;
        }
        for (int run = 0; run < runs; ++run) {
            if (!measuredStep(Qt::Key_Comma, Qt::NoModifier, --frame, &frameBack))
                return 1;
        }
        {
            // The key held down: X repeats it every 25 to 40 ms; every
            // millisecond asks more than any frame rate needs.
            clock.start();
            while (clock.elapsed() < 2000) {
                QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Period, Qt::NoModifier, QStringLiteral("."), true);
                QCoreApplication::sendEvent(list, &repeat);
                QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            }
            const double held = Ms(clock);
            RunUntil([&] { return access.Player()->IsRestShown(); });
            // The screen tells numbers up to 255 only: the time tells how far.
            const int reached = int(access.Player()->GetVideoPosInMs() / (1000 / Fps));
            heldFps = (reached - frame) * 1000.0 / held;
            frame = reached;
        }
        TVlcPlayer* const player = access.Player();
        const auto engineSettled = [&] {
            return !player->IsEngineBusy() && player->GetState() == vlcPlayer_Paused;
        };
        for (int run = 0; run < 2 * runs; ++run) {
            const bool settled = run % 2 == 1;
            // The file shown rests away from its first frame, so that the
            // other file's first frame is plainly another picture.
            const int shownFirst = firstNumberOf(access.FileName());
            if (!measuredStep(Qt::Key_Right, Qt::NoModifier,
                              shownFirst + player->GetVideoPosInMs() / (1000 / Fps) + 1, nullptr))
                return 1;
            if (settled && !RunUntil(engineSettled)) {
                std::fprintf(stderr, "the engine did not come to rest on %s\n", qPrintable(access.FileName()));
                return 1;
            }
            const QString other = names[(names.indexOf(QFileInfo(access.FileName()).fileName()) + 1) % 2];
            QListWidgetItem* item = list->findItems(other, Qt::MatchExactly).first();
            clock.start();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
            if (!RunUntil([&] { return FrameOnScreen(area) == firstNumberOf(other); })) {
                std::fprintf(stderr, "the first frame of %s did not show (frame %d does)\n", qPrintable(other),
                             FrameOnScreen(area));
                return 1;
            }
            (settled ? clickSettled : click).push_back(Ms(clock));
        }
        opened.Window.hide();
    }

    std::vector<double> mpvForward, mpvBack, mpvFrameForward, mpvFrameBack, mpvOpen;
    if (TMpv::Installed()) {
        TMpv mpv;
        const QStringList output {"--vo=x11", "--hwdec=no", "--no-border", "--force-window=immediate",
                                  "--keep-open=always",
                                  QStringLiteral("--geometry=%1x%2+%3+%4")
                                      .arg(MpvWindow.width())
                                      .arg(MpvWindow.height())
                                      .arg(MpvWindow.x())
                                      .arg(MpvWindow.y())};
        const QRect area = MpvWindow.adjusted(2, 2, -2, -2);
        QElapsedTimer clock;
        const auto measured = [&](const QJsonArray& ACommand, int AExpected, std::vector<double>* AFigures) {
            clock.start();
            mpv.Send(ACommand);
            const bool shown = RunUntil([&] {
                mpv.Drain();
                return FrameOnScreen(area) == AExpected;
            });
            if (!shown) {
                std::fprintf(stderr, "mpv: frame %d did not show (frame %d does)\n", AExpected, FrameOnScreen(area));
                return false;
            }
            if (AFigures)
                AFigures->push_back(Ms(clock));
            return true;
        };
        bool ok = mpv.Start(QString(), output);
        // The first number of the file mpv shows.
        int shownFirst = 0;
        for (int run = 0; ok && run < runs; ++run) {
            if (run > 0)
                ok = measured({QStringLiteral("seek"), 1.0, QStringLiteral("absolute+exact")}, shownFirst + Fps,
                              nullptr);
            shownFirst = firstNumbers[run % 2];
            ok = ok && measured({QStringLiteral("loadfile"), media.filePath(names[run % 2])}, shownFirst, &mpvOpen);
        }
        if (ok && shownFirst != firstNumbers[0])
            ok = measured({QStringLiteral("loadfile"), media.filePath(names[0])}, firstNumbers[0], nullptr);
        ok = ok
            && measured({QStringLiteral("seek"), StepFromFrame / double(Fps), QStringLiteral("absolute+exact")},
                        StepFromFrame, nullptr);
        int frame = StepFromFrame;
        for (int run = 0; ok && run < runs; ++run)
            ok = measured({QStringLiteral("seek"), 0.02, QStringLiteral("relative+exact")}, ++frame, &mpvForward);
        for (int run = 0; ok && run < runs; ++run)
            ok = measured({QStringLiteral("seek"), -0.02, QStringLiteral("relative+exact")}, --frame, &mpvBack);
        for (int run = 0; ok && run < runs; ++run)
            ok = measured({QStringLiteral("frame-step")}, ++frame, &mpvFrameForward);
        for (int run = 0; ok && run < runs; ++run)
            ok = measured({QStringLiteral("frame-back-step")}, --frame, &mpvFrameBack);
        if (!ok)
            std::printf("mpv could not be measured\n");
    } else {
        std::printf("mpv is not installed: Scenora's figures only\n");
    }

    std::printf("1920x1080 H.264, %d fps, GOP 250, B-frames, grain; screen read; medians of %d runs\n", Fps, runs);
    Print("step +20 ms -> picture", forward, mpvForward);
    Print("step -20 ms -> picture", back, mpvBack);
    Print("frame . -> picture", frameForward, mpvFrameForward);
    Print("frame , -> picture", frameBack, mpvFrameBack);
    std::printf("  %-28s Scenora %8.1f fps   the video %d fps\n", ". held down", heldFps, Fps);
    Print("click -> first picture", click, mpvOpen);
    Print("  less the 200 ms settling", click, mpvOpen, SettleMs);
    Print("the same, file before open", clickSettled, mpvOpen);
    Print("  less the 200 ms settling", clickSettled, mpvOpen, SettleMs);
    return 0;
}
