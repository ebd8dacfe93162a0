/*
 * Clicks, drags, resizes and closes the main window through the fixture and checks after each act
 * where the native video surface lies and whether it is shown. Covers() and HiddenAtCorner()
 * describe the two placements the tests expect, measured against PanelMedia's current rectangle,
 * and Describe() supplies the numbers when a check fails. The media folder is made once and shared
 * by the tests, while the window is new for each of them and the engine library has to be unloaded
 * again afterwards. The later tests leave placement aside and cover the engine's shutdown and a
 * window that finds no engine.
 */
#include "TfrmMainFixture.h"

#include "engine/VlcLoader.h"
#include "ui/TScreenshotListModel.h"
#include "ui/TScreenshotListView.h"

#include <QFile>
#include <QScopeGuard>
#include <QSplitter>
#include <QStackedWidget>

// The Video and Screenshot views and the placement of the engine's native
// video window over PanelMedia, in the real window with the real engine.
class tst_TfrmMain_View : public QObject
{
    Q_OBJECT

private:
    TfrmMainFixture F;
    // Shared by all tests, so a test that adds files here has to remove them again, or later tests
    // would list them too.
    QTemporaryDir FMedia;

    QWidget* Container() const { return F.Player()->parentWidget(); }

    // PanelMedia's place in the window, as the layout has it now.
    QRect PanelMediaRect() const
    {
        // Mapped to window coordinates because the container is a direct child of the window, so
        // its geometry() can be compared with this rectangle as it is.
        QWidget* panel = F.Control("PanelMedia");
        return QRect(panel->mapTo(F.Window.get(), QPoint(0, 0)), panel->size());
    }

    // The surface is shown and covers PanelMedia exactly.
    bool Covers()
    {
        // Three nested rectangles have to agree: the container in window coordinates, then the
        // player and its video window, each filling its parent from 0,0. With PanelMedia at 200,40
        // and 600x400 in size, the container is 200,40 600x400 and the other two are 0,0 600x400.
        const QRect panel = PanelMediaRect();
        return !F.Player()->isHidden() && Container()->parentWidget() == F.Window.get()
               && Container()->geometry() == panel && F.Player()->geometry() == QRect(QPoint(0, 0), panel.size())
               && F.Player()->PlayerWinCtrl()->geometry() == QRect(QPoint(0, 0), panel.size());
    }

    // The surface is hidden, shrunk to 1 x 1 at PanelMedia's top-left corner.
    bool HiddenAtCorner()
    {
        // Only the container's rectangle is checked here; the player inside it may keep any size
        // while it is hidden.
        return F.Player()->isHidden() && Container()->geometry() == QRect(PanelMediaRect().topLeft(), QSize(1, 1));
    }

    QString Describe()
    {
        const auto text = [](const QRect& r) {
            return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
        };
        return QStringLiteral("panel %1, container %2, player %3 %4")
            .arg(text(PanelMediaRect()), text(Container()->geometry()), text(F.Player()->geometry()),
                 F.Player()->isHidden() ? QStringLiteral("hidden") : QStringLiteral("shown"));
    }

    void Choose(const QString& sName) { F.Choose(FMedia.filePath(sName)); }
    void ChooseAndRest(const QString& sName) { F.ChooseAndRest(FMedia.filePath(sName)); }

    static void WritePng(const QString& sPath)
    {
        // A failing QVERIFY below returns from this helper only: the test is marked as failed, but
        // its caller runs on.
        QImage image(64, 36, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QVERIFY(image.save(sPath));
    }

private slots:
    void initTestCase()
    {
        F.Start();
        TestMedia::VideoFormat format;
        format.durationMs = 4000;
        format.size = QSize(320, 180);
        format.fps = 5;
        QVERIFY(TestMedia::makeVideo(FMedia.filePath(QStringLiteral("clip.avi")), format));
        QFile photo(FMedia.filePath(QStringLiteral("photo.jpg")));
        // Opening for writing creates the file and leaves it empty, so the tests can rely on its
        // name but not on any picture in it.
        QVERIFY(photo.open(QIODevice::WriteOnly));
    }

    void cleanupTestCase() { F.Finish(); }

    void init() { F.FreshWindow(); }

    void cleanup()
    {
        F.CloseWindow();
        // A library handle that survives the window would let the next test start on an engine
        // already loaded. This also runs after closingWhilePlaying, which has destroyed the window
        // itself, so CloseWindow() has to cope with a null F.Window.
        QVERIFY(!LibVlcHandle());
    }

    void embeddedOverPanelMediaAtCreation()
    {
        QVERIFY(Container());
        QVERIFY(Container()->testAttribute(Qt::WA_NativeWindow));
        // internalWinId() reports 0 while there is no native window, whereas winId() would create
        // one and make the check pass by itself.
        QVERIFY(F.Player()->PlayerWinCtrl()->internalWinId() != 0);
        QCOMPARE(F.Header()->currentIndex(), 0);
        QCOMPARE(F.Control<QStackedWidget>("TabControl2_Body")->currentWidget(), F.Control("TabItem1B_Video"));
        QVERIFY2(TestLoop::waitFor([&] { return Covers(); }), qPrintable(Describe()));
    }

    void followsWindowResizes_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("wider and taller") << QSize(1000, 760);
        QTest::newRow("narrower") << QSize(600, 500);
    }

    void followsWindowResizes()
    {
        QFETCH(QSize, size);
        // Taken before the resize, as the wait below ends when the panel's rectangle differs from
        // it. A row whose size leaves the panel unchanged would therefore time out.
        const QRect before = PanelMediaRect();
        F.Window->resize(size);
        QVERIFY(TestLoop::waitFor([&] { return PanelMediaRect() != before; }));
        // Checked once, without waiting: as soon as the layout has moved the panel, the surface
        // must already have followed.
        QVERIFY2(Covers(), qPrintable(Describe()));
    }

    void screenshotViewHidesTheSurfaceAndTheTimeline()
    {
        F.ClickTab(1);
        QCOMPARE(F.Control<QStackedWidget>("TabControl2_Body")->currentWidget(), F.Control("TabItem2B_Screenshot"));
        QVERIFY2(HiddenAtCorner(), qPrintable(Describe()));
        // isHidden() tells whether the control itself was hidden; it stays false for one that is
        // out of sight merely because a parent is hidden.
        QVERIFY(F.Control("LabelMediaTime")->isHidden());
        QVERIFY(F.Control("LabelMediaDuration")->isHidden());
        QVERIFY(F.Control("tbProcess")->isHidden());

        F.ClickTab(0);
        QCOMPARE(F.Control<QStackedWidget>("TabControl2_Body")->currentWidget(), F.Control("TabItem1B_Video"));
        QVERIFY2(Covers(), qPrintable(Describe()));
        QVERIFY(!F.Control("LabelMediaTime")->isHidden());
        QVERIFY(!F.Control("LabelMediaDuration")->isHidden());
        QVERIFY(!F.Control("tbProcess")->isHidden());
    }

    // The switch itself places the surface, on the layout of the new size.
    void resizeInScreenshotViewThenSwitchToVideo()
    {
        F.ClickTab(1);
        const QRect hidden = Container()->geometry();
        F.Window->resize(1000, 760);
        // Gives the resize time to reach the layout. Without it the next comparison could pass
        // just because nothing had been processed yet.
        TestLoop::run(100);
        QCOMPARE(Container()->geometry(), hidden);
        QVERIFY(F.Player()->isHidden());

        F.ClickTab(0);
        QVERIFY2(Covers(), qPrintable(Describe()));
        QCOMPARE(Container()->width(), PanelMediaRect().width());
        // The hidden container is 1 pixel wide, so this shows that the switch really enlarged it.
        QVERIFY(Container()->width() > hidden.width());
    }

    void followsTheSplitterOnEveryMoveAndRelease()
    {
        QVERIFY(TestLoop::waitFor([&] { return Covers(); }));
        auto* splitter = F.Control<QSplitter>("Splitter1");
        // QSplitter's handle 0 is never visible; handle 1 is the one between the first two panes.
        QWidget* handle = splitter->handle(1);
        QWindow* window = F.Window->windowHandle();
        // The simulated mouse events go to the window's QWindow and take positions in its
        // coordinates, so the handle's centre is mapped to the window and then moved along by each
        // step.
        QPoint at = handle->mapTo(F.Window.get(), handle->rect().center());
        const int startLeft = PanelMediaRect().left();

        QTest::mousePress(window, Qt::LeftButton, {}, at);
        QCOMPARE(F.Access().Splitter1Tag(), 1);
        // The steps add up to offsets of 30, 60, 45 and 85 from the press, with one move back to
        // the left. The surface is checked after each one, while the button is still down.
        for (int dx : {30, 30, -15, 40}) {
            at.rx() += dx;
            QTest::mouseMove(window, at);
            QVERIFY2(Covers(), qPrintable(Describe()));
        }
        // The full 85 pixels arrive only if no minimum pane width stops the drag, so the start
        // layout needs that much room.
        QCOMPARE(PanelMediaRect().left(), startLeft + 85);
        QTest::mouseRelease(window, Qt::LeftButton, {}, at);
        QCOMPARE(F.Access().Splitter1Tag(), 0);
        QVERIFY2(Covers(), qPrintable(Describe()));
    }

    void thumbnailsReReadAfterEachSwitch()
    {
        QFile other(FMedia.filePath(QStringLiteral("other.avi")));
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.close();
        // A failed check returns from the test early; the guard still deletes the files, which
        // would otherwise stay in the shared folder.
        const auto removeFiles = qScopeGuard([&] {
            for (const char* name : {"other.avi", "clip_0001.png", "clip_0002.png"})
                QFile::remove(FMedia.filePath(QLatin1String(name)));
        });
        Choose(QStringLiteral("photo.jpg"));
        auto* thumbnails = F.Control<TScreenshotListView>("ListViewScreenshots");

        // Nothing displayed: no refresh is queued.
        F.ClickTab(1);
        QVERIFY(TOrvTask_IdleWorker::Default().Tasks().empty());
        F.ClickTab(0);

        ChooseAndRest(QStringLiteral("clip.avi"));
        QCOMPARE(thumbnails->Model()->Count(), 1);
        WritePng(FMedia.filePath(QStringLiteral("clip_0001.png")));
        F.ClickTab(1);
        // The switch only queues the re-read: a task is waiting while the model still has its one
        // row, and the second row appears once the event loop has run the task.
        QVERIFY(!TOrvTask_IdleWorker::Default().Tasks().empty());
        QCOMPARE(thumbnails->Model()->Count(), 1);
        QVERIFY(TestLoop::waitFor([&] { return thumbnails->Model()->Count() == 2; }));

        // The thumbnails stay those of the video displayed, also when the
        // file list's highlight has moved to another file without opening it.
        F.Access().ListBoxFiles()->setCurrentRow(F.Access().FileListTexts().indexOf(QStringLiteral("other.avi")));
        WritePng(FMedia.filePath(QStringLiteral("clip_0002.png")));
        F.ClickTab(0);
        // The switch back to Video refreshes as well. Had the re-read followed the highlight to
        // other.avi, which has no screenshots, the count could not go from 2 to 3 and this wait
        // would time out.
        QVERIFY(TestLoop::waitFor([&] { return thumbnails->Model()->Count() == 3; }));
        QCOMPARE(thumbnails->Model()->Row(1).Detail, QStringLiteral("clip_0002.png"));
    }

    // A chosen file that is not listed hides the surface; a video chosen
    // afterwards from the same folder brings it back.
    void choosingAnImageHidesTheSurfaceUntilAVideoIsChosen()
    {
        // Waits for the surface to be in place first, so that the hidden state below is the result
        // of choosing the image and not of a window still starting up.
        QVERIFY(TestLoop::waitFor([&] { return Covers(); }));
        Choose(QStringLiteral("photo.jpg"));
        QVERIFY2(HiddenAtCorner(), qPrintable(Describe()));
        // The Video tab stays selected: the surface is hidden by the choice of file, not by a
        // change of view.
        QCOMPARE(F.Header()->currentIndex(), 0);

        ChooseAndRest(QStringLiteral("clip.avi"));
        QVERIFY2(Covers(), qPrintable(Describe()));
    }

    // The engine draws into the player's video window, inside the window.
    void theEngineDrawsIntoTheEmbeddedVideoWindow()
    {
        ChooseAndRest(QStringLiteral("clip.avi"));
        QWidget* video = F.Player()->PlayerWinCtrl();
        // Compares the X window id the engine holds with the widget's own, so it fails if the
        // engine was given no window or a different one.
        QCOMPARE(WId(LibVlcEntries.libvlc_media_player_get_xwindow(F.Player()->GetPlayerHandle())), video->winId());
        QVERIFY(TestLoop::waitFor([&] { return F.Player()->HasVout(); }));
        QVERIFY(F.Window->isAncestorOf(video));
        QVERIFY2(Covers(), qPrintable(Describe()));
    }

    void destroyingClearsTheHandlersAndUnloadsTheEngine()
    {
        ChooseAndRest(QStringLiteral("clip.avi"));
        F.PressKey(Qt::Key_P);
        // Waits until playback has moved the timeline, which proves that reports from the engine
        // reach the controls before the handlers are taken away.
        QVERIFY(TestLoop::waitFor([&] { return F.Access().Timeline_Value() > 400; }));

        // Called directly so that the window object outlives the player and its label and timeline
        // can still be read.
        F.Access().FormDestroy();
        QVERIFY(!F.Player());
        QVERIFY(!LibVlcHandle());
        const QString time = F.Control<QLabel>("LabelMediaTime")->text();
        const float value = F.Access().Timeline_Value();
        // Playback would have moved on in these 400 ms, so an unchanged time and value show that
        // no late report came through.
        TestLoop::run(400);
        QCOMPARE(F.Control<QLabel>("LabelMediaTime")->text(), time);
        QCOMPARE(F.Access().Timeline_Value(), value);
    }

    void closingWhilePlaying()
    {
        ChooseAndRest(QStringLiteral("clip.avi"));
        F.PressKey(Qt::Key_P);
        QVERIFY(TestLoop::waitFor([&] { return F.Player()->GetState() == vlcPlayer_Playing; }));
        // A playing report just before closing leaves its 50 ms task behind.
        F.Access().EvOnMediaPlayerPlaying();

        // Closing stops the engine before the window goes, while its video
        // window is still shown.
        F.Window->close();
        // The player can still be asked here because close() leaves the window object alive; it
        // goes only with the reset() below.
        QCOMPARE(F.Player()->GetState(), vlcPlayer_Stopped);
        QVERIFY(!F.Window->WorkLeftBehind());
        F.Window.reset();
        QVERIFY(!LibVlcHandle());
        // Much longer than the 50 ms task needs, so a task that outlived the window would fall due
        // within this run.
        TestLoop::run(300);
        QVERIFY(TOrvTask_IdleWorker::Default().Tasks().empty());
    }

    void withoutAnEngineTheWindowStillWorks()
    {
        // The window made by init() has to go first, since it has loaded the real engine; only a
        // window created after the lookup is replaced meets the empty folder.
        F.Window.reset();
        QTemporaryDir nowhere;
        const TLibVlcInstallDirLookup previousLookup = LibVlcSetInstallDirLookup([&] { return nowhere.path(); });
        QStringList stubTexts;
        const TLibVlcStubNotifier previousNotifier =
            LibVlcSetStubNotifier([&](const QString& sText) { stubTexts << sText; });
        // Both callbacks capture locals by reference. The guard is declared after those locals and
        // so is destroyed before them, putting the former callbacks back while nowhere and
        // stubTexts still exist.
        const auto restore = qScopeGuard([&] {
            LibVlcSetInstallDirLookup(previousLookup);
            LibVlcSetStubNotifier(previousNotifier);
        });

        F.FreshWindow();
        QVERIFY(!LibVlcLastError().isEmpty());
        Choose(QStringLiteral("clip.avi"));
        QVERIFY(F.Access().FileListTexts().contains(QStringLiteral("clip.avi")));
        QVERIFY(TestLoop::waitFor(
            [&] { return F.Access().FileName() == FMedia.filePath(QStringLiteral("clip.avi")); }));
        // Leaves time for delayed work after the file was opened, so that the checks below see the
        // settled state and not one from before an attempt to use the engine.
        TestLoop::run(300);
        QVERIFY(!LibVlcHandle());
        QCOMPARE(F.Player()->GetStateName(), QStringLiteral("Player not initialised"));
        QCOMPARE(F.Control<QLabel>("LabelMediaDuration")->text(), QStringLiteral("-:--:-------"));
        QVERIFY(stubTexts.isEmpty());
        QVERIFY(F.Window->isVisible());

        // Stepping and playing do nothing visible either.
        F.PressKey(Qt::Key_P);
        F.PressKey(Qt::Key_Right);
        QCOMPARE(F.Player()->GetStateName(), QStringLiteral("Player not initialised"));
        QVERIFY(stubTexts.isEmpty());
    }
};

QTEST_MAIN(tst_TfrmMain_View)
#include "tst_TfrmMain_View.moc"
