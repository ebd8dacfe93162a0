// What a video at rest costs: the program's CPU time over 10 s while the
// window shows a 1920 x 1080 H.264 video resting on its first frame, after
// playing and P, and after a step; beside mpv paused on the same video with
// its default output (skipped when mpv is not installed). Then the resident
// memory of each: the window idle with no file, playing, and at rest after
// playing; mpv paused and playing. The rests come as a
// user makes them, and each is given a second to settle before it is
// measured.
// Run under an X server, e.g.
//   xvfb-run -a -s "-screen 0 1920x1200x24" bench_rest

#include "BenchMpv.h"
#include "BenchProcess.h"
#include "BenchScreen.h"
#include "TestMedia.h"
#include "BenchWindow.h"

#include "app/OrvStartup.h"
#include "engine/TVlcPlayer.h"

#include <QApplication>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>


#include <cstdio>

namespace {

constexpr int MeasureMs = 10000;
constexpr int SettleMs = 1000;
constexpr QSize VideoSize(1920, 1080);

// The event loop runs as it does for a user who only looks.
double CpuOverMs(const std::function<double()>& ACpu, int AMs)
{
    QTest::qWait(SettleMs);
    const double before = ACpu();
    QTest::qWait(AMs);
    return ACpu() - before;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QTemporaryDir home;
    QTemporaryDir media;
    TestMedia::isolateHome(home.path());
    OrvStartup_ModuleInit();

    const QString video = media.filePath(QStringLiteral("a.avi"));
    std::printf("making a 1920x1080 H.264 video...\n");
    std::fflush(stdout);
    if (!TestMedia::makeVideo(video, TestMedia::withCodec(TestMedia::numberedFrames(250, 25, VideoSize),
                                                          TestMedia::h264LongGop()))) {
        std::fprintf(stderr, "cannot make the test video (ffmpeg)\n");
        return 1;
    }

    double first = 0;
    double paused = 0;
    double stepped = 0;
    double idleMb = 0;
    double playingMb = 0;
    double restMb = 0;
    {
        TBenchWindow opened(video);
        if (!opened.Exposed())
            return 1;
        QTest::qWait(SettleMs);
        idleMb = ResidentMb();
        QListWidget* list = opened.Access.ListBoxFiles();
        TVlcPlayer* const player = opened.Access.Player();
        opened.ChooseVideo();
        const auto rests = [&] { return player->GetState() == vlcPlayer_Paused && player->IsRestShown(); };
        if (!RunUntil(rests)) {
            std::fprintf(stderr, "the first frame did not come to rest\n");
            return 1;
        }
        first = CpuOverMs(OwnCpuMs, MeasureMs);
        QTest::keyClick(list, Qt::Key_P);
        if (!RunUntil([&] { return player->IsPlay(); }))
            return 1;
        QTest::qWait(2000);
        playingMb = ResidentMb();
        QTest::keyClick(list, Qt::Key_P);
        if (!RunUntil(rests))
            return 1;
        paused = CpuOverMs(OwnCpuMs, MeasureMs);
        restMb = ResidentMb();
        QTest::keyClick(list, Qt::Key_Right, Qt::ControlModifier);
        if (!RunUntil(rests))
            return 1;
        stepped = CpuOverMs(OwnCpuMs, MeasureMs);
        opened.Window.hide();
    }

    double mpv = -1;
    double mpvPausedMb = -1;
    double mpvPlayingMb = -1;
    if (TMpv::Installed()) {
        TMpv peer;
        if (peer.Start(video, {})) {
            mpv = CpuOverMs([&] { return ProcessCpuMs(peer.Pid()); }, MeasureMs);
            mpvPausedMb = ResidentMb(peer.Pid());
            peer.Command({QStringLiteral("set_property"), QStringLiteral("pause"), false});
            QTest::qWait(2000);
            mpvPlayingMb = ResidentMb(peer.Pid());
        }
    }

    std::printf("CPU time over %d s at rest, 1920x1080 H.264, a 1280x860 window:\n", MeasureMs / 1000);
    std::printf("  Scenora  on the first frame %.0f ms, after playing and P %.0f ms, after a 1 s step %.0f ms\n", first,
                paused, stepped);
    if (mpv >= 0)
        std::printf("  mpv      paused %.0f ms\n", mpv);
    else
        std::printf("  mpv      not installed\n");
    std::printf("Resident memory, MB:\n");
    std::printf("  Scenora  idle with no file %.0f, playing %.0f, at rest after playing %.0f\n", idleMb, playingMb,
                restMb);
    if (mpv >= 0)
        std::printf("  mpv      paused on the first frame %.0f, playing %.0f\n", mpvPausedMb, mpvPlayingMb);
    return 0;
}
