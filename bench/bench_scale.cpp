// The window at scale, beside mpv (skipped when mpv is not installed):
//   listing: a folder of 5,000 AVI files chosen with the folder button,
//      until every file is listed (the GUI thread does it at once, and the
//      video chosen gets its screenshot list meanwhile);
//   thumbnails: a video with 1,000 screenshots of 1280 x 720 beside it,
//      until the thumbnails of the rows on screen (the newest) are in the
//      list; the CPU time spent over the 10 s after the choice; and a 20 ms
//      step taken as soon as the video rests, until its frame is shown;
//   file changes: two 1280 x 720 H.264 videos chosen in turn, 0.7 s apart,
//      as a click on the list does: resident memory after 4, 50 and 150
//      changes; mpv gets the same files by loadfile over its socket.
// Run under an X server, e.g.
//   xvfb-run -a -s "-screen 0 1920x1200x24" bench_scale

#include "BenchMpv.h"
#include "BenchProcess.h"
#include "BenchScreen.h"
#include "BenchWindow.h"
#include "TestMedia.h"

#include "app/OrvStartup.h"
#include "engine/TVlcPlayer.h"
#include "ui/TScreenshotListModel.h"
#include "ui/TScreenshotListView.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

#include <cstdio>
#include <functional>

namespace {

constexpr int Files = 5000;
constexpr int Screenshots = 1000;
constexpr int FileChanges = 150;
constexpr int FileChangeMs = 700;

// The rows of the screenshot list the user sees, header rows included.
QList<int> VisibleRows(TScreenshotListView* AList)
{
    QList<int> rows;
    const QRect area = AList->viewport()->rect();
    for (int row = 0; row < AList->model()->rowCount(); ++row) {
        const QRect rect = AList->visualRect(AList->model()->index(row, 0));
        if (rect.intersects(area))
            rows << row;
        else if (!rows.isEmpty())
            break;
    }
    return rows;
}

bool VisibleThumbnailsShown(TScreenshotListView* AList)
{
    const QList<int> rows = VisibleRows(AList);
    if (rows.size() < 2)
        return false;
    for (const int row : rows) {
        const TScreenshotListModel::TRow& item = AList->Model()->Row(row);
        if (item.Purpose == TScreenshotListModel::TPurpose::Item && item.Image.isNull())
            return false;
    }
    return true;
}

bool Ffmpeg(const QStringList& AArgs)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), QStringList {"-loglevel", "error", "-y"} + AArgs);
    return ffmpeg.waitForFinished(120000) && ffmpeg.exitCode() == 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QTemporaryDir home;
    QTemporaryDir media;
    QTemporaryDir changes;
    TestMedia::isolateHome(home.path());
    OrvStartup_ModuleInit();

    std::printf("making %d AVI files, %d screenshots of 1280x720 and two 1280x720 H.264 videos...\n", Files,
                Screenshots);
    std::fflush(stdout);
    const QString video = media.filePath(QStringLiteral("clip.avi"));
    const QString first = changes.filePath(QStringLiteral("a.avi"));
    const QString second = changes.filePath(QStringLiteral("b.avi"));
    const QDir shots(media.filePath(QStringLiteral("shots")));
    if (!TestMedia::makeVideo(video, TestMedia::withCodec(TestMedia::numberedFrames(250, 25, QSize(640, 360)),
                                                          TestMedia::h264LongGop()))
        || !TestMedia::makeVideo(first, TestMedia::withCodec(TestMedia::numberedFrames(500, 25, QSize(1280, 720)),
                                                             TestMedia::h264LongGop()))
        || !TestMedia::makeVideo(second, TestMedia::withCodec(TestMedia::numberedFrames(500, 25, QSize(1280, 720), 500),
                                                              TestMedia::h264LongGop()))
        || !QDir().mkpath(shots.path())
        || !Ffmpeg({"-f", "lavfi", "-i", "testsrc2=size=1280x720:rate=25", "-vf", "noise=alls=30:allf=t",
                    "-frames:v", "20", shots.filePath(QStringLiteral("%02d.png"))})) {
        std::fprintf(stderr, "cannot make the test files (ffmpeg)\n");
        return 1;
    }
    // Links, not copies: the files take no room, and each is read as its own.
    for (int i = 1; i < Files; ++i) {
        const QString name = media.filePath(QStringLiteral("v%1.avi").arg(i, 4, 10, QLatin1Char('0')));
        if (::link(QFile::encodeName(video).constData(), QFile::encodeName(name).constData()) != 0) {
            std::perror("link");
            return 1;
        }
    }
    for (int i = 1; i <= Screenshots; ++i) {
        const QString shot = shots.filePath(QStringLiteral("%1.png").arg(i % 20 + 1, 2, 10, QLatin1Char('0')));
        const QString name = media.filePath(QStringLiteral("clip_%1.png").arg(i, 4, 10, QLatin1Char('0')));
        if (::link(QFile::encodeName(shot).constData(), QFile::encodeName(name).constData()) != 0) {
            std::perror("link");
            return 1;
        }
    }

    qint64 listedMs = -1;
    qint64 thumbnailsMs = -1;
    double thumbnailsCpuMs = -1;
    qint64 stepMs = -1;
    std::vector<std::pair<int, double>> memory;
    {
        TBenchWindow opened(video);
        if (!opened.Exposed())
            return 1;
        QTest::qWait(1000);
        QListWidget* list = opened.Access.ListBoxFiles();
        TScreenshotListView* screenshots = opened.Access.ScreenshotList();
        TVlcPlayer* const player = opened.Access.Player();
        {
            const double cpu = OwnCpuMs();
            QElapsedTimer clock;
            clock.start();
            opened.ChooseVideo();
            listedMs = clock.elapsed();
            if (list->count() != Files) {
                std::fprintf(stderr, "%d files listed, not %d\n", list->count(), Files);
                return 1;
            }
            if (RunUntil([&] { return VisibleThumbnailsShown(screenshots); }))
                thumbnailsMs = clock.elapsed();
            if (!RunUntil([&] { return player->GetState() == vlcPlayer_Paused && player->IsRestShown(); })) {
                std::fprintf(stderr, "the video did not come to rest\n");
                return 1;
            }
            QElapsedTimer step;
            step.start();
            const qint64 before = player->GetVideoPosInMs();
            QTest::keyClick(list, Qt::Key_Right);
            if (RunUntil([&] { return player->GetVideoPosInMs() != before && player->IsRestShown(); }))
                stepMs = step.elapsed();
            QTest::qWait(int(std::max<qint64>(0, 10000 - clock.elapsed())));
            thumbnailsCpuMs = OwnCpuMs() - cpu;
        }

        // File changes: the two videos' folder listed instead, each chosen
        // in turn as a click on its row chooses it.
        TOpenDialog::SetRunner([&](QWidget*, const QString&, const QString&) { return first; });
        opened.ChooseVideo();
        QTest::qWait(FileChangeMs);
        for (int change = 1; change <= FileChanges; ++change) {
            QListWidgetItem* item = list->item(change % 2);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
            QTest::qWait(FileChangeMs);
            if (change == 4 || change == 50 || change == FileChanges)
                memory.emplace_back(change, ResidentMb());
        }
        opened.Window.hide();
    }

    std::vector<std::pair<int, double>> mpvMemory;
    if (TMpv::Installed()) {
        TMpv peer;
        if (peer.Start(first, {QStringLiteral("--vo=x11")})) {
            for (int change = 1; change <= FileChanges; ++change) {
                peer.Send({QStringLiteral("loadfile"), change % 2 ? second : first});
                QTest::qWait(FileChangeMs);
                peer.Drain();
                if (change == 4 || change == 50 || change == FileChanges)
                    mpvMemory.emplace_back(change, ResidentMb(peer.Pid()));
            }
        }
    }

    std::printf("Listing %d AVI files, the chosen one's screenshot list built with them: %lld ms\n", Files,
                listedMs);
    std::printf("A video with %d screenshots of 1280x720: the thumbnails on screen after %lld ms; CPU time over the "
                "first 10 s %.0f ms; a 20 ms step meanwhile %lld ms\n",
                Screenshots, thumbnailsMs, thumbnailsCpuMs, stepMs);
    std::printf("Resident memory after file changes, MB:\n  Scenora ");
    for (const auto& [change, mb] : memory)
        std::printf("  %d: %.0f", change, mb);
    std::printf("\n  mpv     ");
    if (mpvMemory.empty())
        std::printf("  not installed");
    for (const auto& [change, mb] : mpvMemory)
        std::printf("  %d: %.0f", change, mb);
    std::printf("\n");
    return 0;
}
