/*
 * Drives the main window's file list through folder choices, clicks and keys, and checks which
 * files it lists and which one it opens. Every test gets a new temporary folder and a new window
 * from init, and cleanup takes them away. Opening a file has two steps: the cover appears at once
 * and a task is queued in TOrvTask_IdleWorker::Default(), then the task sets FileName while the
 * event loop runs. So tests check the cover and the queue directly after an action, and wait with
 * TestLoop for FileName. That queue is shared by the whole process, and several tests expect it to
 * be empty.
 */
#include "TfrmMainFixture.h"

#include "services/OrvPath.h"

#include "ui/TImageViewer.h"
#include "ui/TScreenshotListModel.h"
#include "ui/TScreenshotListView.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

// The file list against real folders; the open dialog is answered by the test.
class tst_TfrmMain_FileList : public QObject
{
    Q_OBJECT

private:
    TfrmMainFixture F;
    // Held by pointer so that init can replace it: each test starts with an empty folder that no
    // other test has written to.
    std::unique_ptr<QTemporaryDir> FMedia;
    // What each run of the dialog was asked, in order. Entry n here and entry n of FDialogFilters
    // belong to the same run.
    QStringList FDialogDirs;
    QStringList FDialogFilters;

    QString MediaPath(const QString& sName) const { return FMedia->filePath(sName); }

    // Creates an empty file, or empties an existing one. Listing goes by name and kind, so no
    // content is needed, but the engine cannot play such a file.
    void Touch(const QString& sName) const
    {
        QFile file(MediaPath(sName));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    // A picture that is anything but white, so that a viewer turned white can be told from one
    // left alone.
    static QImage Red()
    {
        QImage image(40, 30, QImage::Format_ARGB32);
        image.fill(Qt::red);
        return image;
    }

private slots:
    void initTestCase()
    {
        F.Start();
        // The dialog tells what it was asked as well.
        TOpenDialog::SetRunner([this](QWidget*, const QString& sInitialDir, const QString& sFilter) {
            FDialogDirs << sInitialDir;
            FDialogFilters << sFilter;
            return F.DialogAnswer;
        });
    }

    void cleanupTestCase() { F.Finish(); }

    void init()
    {
        FMedia = std::make_unique<QTemporaryDir>();
        // Without an answer the dialog counts as cancelled, so a choice made in one test cannot
        // carry over to the next.
        F.DialogAnswer.reset();
        FDialogDirs.clear();
        FDialogFilters.clear();
        F.FreshWindow();
    }

    void cleanup()
    {
        // The window goes before the folder, so that it does not outlive the files it lists.
        F.CloseWindow();
        FMedia.reset();
    }

    // The window starts on the default folder and opens the dialog there: the
    // MP4 folder beside the build when it exists, else the (isolated) home,
    // which has no videos folder.
    void defaultFolder()
    {
        // cleanPath resolves the ".." parts and drops a trailing slash, hence the "/" added
        // afterwards: "/build/tests/ui" gives "/build/MP4/".
        const QString besideExe = QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../../MP4") + '/';
        const QString expected = QFileInfo(besideExe).isDir() ? besideExe : F.Home.path() + '/';
        QCOMPARE(F.Access().LibraryPath(), expected);
        QCOMPARE(F.Control<TOpenDialog>("OpenDialogFolder")->InitialDir(), expected);
        QVERIFY(QDir::isAbsolutePath(expected));
        QVERIFY(!expected.contains(QStringLiteral("..")));
    }

    void listsTheAviFilesOnly_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QStringList>("listed");

        // Left out are c.mp4 for its type, .d.avi because it is hidden and e.avi because it is a
        // folder. B.AVI shows that the case of the extension does not matter.
        QTest::newRow("case, other types, hidden, folder")
            << QStringList {"a.avi", "B.AVI", "c.mp4", ".d.avi"} << QStringList {"e.avi"}
            << QStringList {"a.avi", "B.AVI"};
        // A plain comparison of character codes would put Beta.AVI and Delta.Avi before alpha.avi.
        QTest::newRow("name order ignoring case")
            << QStringList {"gamma.avi", "Beta.AVI", "alpha.avi", "Delta.Avi"} << QStringList {}
            << QStringList {"alpha.avi", "Beta.AVI", "Delta.Avi", "gamma.avi"};
        QTest::newRow("only the extension counts")
            << QStringList {"avi.mp4", "clip.avi.png", "clip.avix", "x.avi"} << QStringList {}
            << QStringList {"x.avi"};
        QTest::newRow("empty folder") << QStringList {} << QStringList {} << QStringList {};
    }

    void listsTheAviFilesOnly()
    {
        QFETCH(QStringList, files);
        QFETCH(QStringList, folders);
        QFETCH(QStringList, listed);
        for (const QString& name : files)
            Touch(name);
        for (const QString& name : folders)
            QVERIFY(QDir(FMedia->path()).mkdir(name));
        // The choice falls on a file that is not listed, so the folder is read without any video
        // being opened.
        Touch(QStringLiteral("chosen.jpg"));

        F.Choose(MediaPath(QStringLiteral("chosen.jpg")));
        QCOMPARE(F.Access().FileListTexts(), listed);
    }

    void passesOverLinksToNothingAndSockets()
    {
        Touch(QStringLiteral("real.avi"));
        QVERIFY(QFile::link(MediaPath(QStringLiteral("real.avi")), MediaPath(QStringLiteral("link.avi"))));
        // gone.avi is never created, so this link points to nothing, while link.avi above leads to
        // a real file and is listed.
        QVERIFY(QFile::link(MediaPath(QStringLiteral("gone.avi")), MediaPath(QStringLiteral("broken.avi"))));
        const int socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(socketFd >= 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        const QByteArray socketPath = QFile::encodeName(MediaPath(QStringLiteral("socket.avi")));
        // sun_path is a small fixed array. The strict comparison leaves room for the terminating
        // null that qstrcpy writes.
        QVERIFY(size_t(socketPath.size()) < sizeof(address.sun_path));
        qstrcpy(address.sun_path, socketPath.constData());
        // bind creates the socket's entry in the folder, and the entry stays there after close.
        // The result is checked only after the descriptor has been closed, so a failed bind does
        // not leak it.
        const bool bound = ::bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
        ::close(socketFd);
        QVERIFY(bound);

        F.Choose(MediaPath(QStringLiteral("real.avi")));
        QCOMPARE(F.Access().FileListTexts(), (QStringList {"link.avi", "real.avi"}));
    }

    // What a screenshot writer stopped by a crash left in the folder goes
    // when the folder is listed; a file still being written stays.
    void listingRemovesWhatAStoppedScreenshotWriterLeft()
    {
        Touch(QStringLiteral("clip.avi"));
        Touch(QStringLiteral(".scenora-Ab12Cd.part"));
        QFile held;
        QString heldPath;
        QString why;
        // held remains open until the test ends and so plays the writer still at work, while the
        // .part file made by Touch was closed at once and belongs to nobody.
        QVERIFY2(PathOpenTemp(held, FMedia->path(), heldPath, why), qPrintable(why));

        F.Choose(MediaPath(QStringLiteral("clip.avi")));

        QVERIFY(!QFileInfo::exists(MediaPath(QStringLiteral(".scenora-Ab12Cd.part"))));
        QVERIFY(QFileInfo::exists(heldPath));
        QCOMPARE(F.Access().FileListTexts(), QStringList {"clip.avi"});
    }

    void groupHeaderUntilTheFirstChoice()
    {
        QListWidget* list = F.Access().ListBoxFiles();
        // Guards the item(0) calls below, which would return null for an empty list.
        QVERIFY(list->count() >= 1);
        QCOMPARE(list->item(0)->text(), QStringLiteral("Files list"));
        QVERIFY(!(list->item(0)->flags() & Qt::ItemIsSelectable));

        Touch(QStringLiteral("a.avi"));
        F.Choose(MediaPath(QStringLiteral("a.avi")));
        QVERIFY(!F.Access().FileListTexts().contains(QStringLiteral("Files list")));
    }

    void groupHeaderGoneAfterTheStrip()
    {
        QTest::mouseClick(F.Control("Panel1"), Qt::LeftButton);
        QVERIFY(!F.Access().FileListTexts().contains(QStringLiteral("Files list")));
    }

    void clickingTheGroupHeaderDoesNothing()
    {
        QListWidget* list = F.Access().ListBoxFiles();
        // An item view takes mouse input on its viewport, and visualItemRect is in viewport
        // coordinates, so the click lands in the middle of the header row.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        QVERIFY(!F.CoverShown());
        QVERIFY(TOrvTask_IdleWorker::Default().Tasks().empty());
    }

    void dialogGetsTheFilterAndTheInitialFolder()
    {
        Touch(QStringLiteral("a.avi"));
        const QString folder = F.Access().LibraryPath();
        F.Choose(MediaPath(QStringLiteral("a.avi")));
        // The second run shows that the dialog starts in the folder chosen by the first; the first
        // run got the window's starting folder.
        F.Choose(MediaPath(QStringLiteral("a.avi")));
        QCOMPARE(FDialogFilters.value(0),
                 QStringLiteral("Media files (*.jpg *.avi);;Video files (*.avi);;Image files (*.jpg);;All files (*)"));
        QCOMPARE(FDialogDirs, (QStringList {folder, FMedia->path()}));
    }

    void cancellingTheDialogChangesNothing()
    {
        const QStringList before = F.Access().FileListTexts();
        const QString folder = F.Access().LibraryPath();
        F.DialogAnswer.reset();
        F.Access().Button1Click();
        QCOMPARE(F.Access().FileListTexts(), before);
        QCOMPARE(F.Access().LibraryPath(), folder);
    }

    void choosingAListedFileSelectsAndOpensIt_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("selected");
        QTest::newRow("as listed") << QStringList {"a.avi", "B.AVI"} << "B.AVI" << "B.AVI";
        // No b.avi needs to exist: the row is found ignoring case, and the file is then opened
        // under its listed name, B.AVI.
        QTest::newRow("other case") << QStringList {"a.avi", "B.AVI"} << "b.avi" << "B.AVI";
        // The two names are equal when case is ignored, so taking the first such match could
        // select the wrong file.
        QTest::newRow("exact name before another case")
            << QStringList {"clip.avi", "CLIP.AVI"} << "CLIP.AVI" << "CLIP.AVI";
    }

    void choosingAListedFileSelectsAndOpensIt()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, chosen);
        QFETCH(QString, selected);
        for (const QString& name : files)
            Touch(name);

        F.Choose(MediaPath(chosen));
        // A chosen folder is kept without a trailing "/", unlike the default folder, which ends in
        // one.
        QCOMPARE(F.Access().LibraryPath(), FMedia->path());
        QCOMPARE(F.Control<TOpenDialog>("OpenDialogFolder")->InitialDir(), FMedia->path());
        QCOMPARE(F.HighlightedFile(), selected);
        QVERIFY(F.CoverShown());
        // The cover is there immediately, but FileName changes only when the queued task has run.
        QVERIFY(TestLoop::waitFor([&] { return F.Access().FileName() == MediaPath(selected); }));
    }

    void choosingAnUnlistedFileEmptiesThumbnailsAndWhitensTheViewer()
    {
        Touch(QStringLiteral("a.avi"));
        Touch(QStringLiteral("photo.jpg"));
        auto* thumbnails = F.Control<TScreenshotListView>("ListViewScreenshots");
        // A header and a selected item are put in by hand, so that the count of 0 and the index of
        // -1 below are real changes and not the state of a new window.
        thumbnails->Model()->InsertRow(0, {TScreenshotListModel::TPurpose::Header, "Screenshots", {}, {}, {}});
        thumbnails->Model()->InsertRow(1, {TScreenshotListModel::TPurpose::Item, FMedia->path(), "a_0001.png", Red(), {}});
        thumbnails->SetItemIndex(1);
        auto* viewer = F.Control<TImageViewer>("ImageViewerScreenshot");
        viewer->SetPicture(Red());

        F.Choose(MediaPath(QStringLiteral("photo.jpg")));
        QCOMPARE(F.Access().FileListTexts(), QStringList {"a.avi"});
        QCOMPARE(F.HighlightedFile(), QString());
        QCOMPARE(thumbnails->Model()->Count(), 0);
        QCOMPARE(thumbnails->ItemIndex(), -1);
        QVERIFY(F.AllWhite(viewer->Picture()));
        QVERIFY(!F.CoverShown());
        QVERIFY(TOrvTask_IdleWorker::Default().Tasks().empty());
    }

    void missingFolderListsNothing()
    {
        // Neither "gone" nor "inside" exists. The path is still taken over as the library folder;
        // only the list stays empty.
        const QString missing = FMedia->filePath(QStringLiteral("gone/inside"));
        F.Choose(missing + QStringLiteral("/clip.avi"));
        QCOMPARE(F.Access().LibraryPath(), missing);
        QCOMPARE(F.Access().FileListTexts(), QStringList());
        QVERIFY(!F.CoverShown());
    }

    void stripReReadsTheFolderOnce()
    {
        Touch(QStringLiteral("a.avi"));
        Touch(QStringLiteral("b.avi"));
        F.Choose(MediaPath(QStringLiteral("a.avi")));
        // Added after the folder was read, so its appearance in the list proves a new read. The
        // two clicks then show that reading again replaces the rows and does not append them.
        Touch(QStringLiteral("c.avi"));

        QTest::mouseClick(F.Control("Panel1"), Qt::LeftButton);
        QTest::mouseClick(F.Control("Panel1"), Qt::LeftButton);
        QCOMPARE(F.Access().LibraryPath(), FMedia->path());
        QCOMPARE(F.Access().FileListTexts(), (QStringList {"a.avi", "b.avi", "c.avi"}));
    }

    void enterOrSpaceOpensTheSelectedFile_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("opens");
        QTest::newRow("Return") << int(Qt::Key_Return) << true;
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << true;
        QTest::newRow("Space") << int(Qt::Key_Space) << true;
        QTest::newRow("a letter") << int(Qt::Key_X) << false;
    }

    void enterOrSpaceOpensTheSelectedFile()
    {
        QFETCH(int, key);
        QFETCH(bool, opens);
        Touch(QStringLiteral("a.avi"));
        Touch(QStringLiteral("b.avi"));
        // photo.jpg does not exist in this test. Choosing it merely switches the list to the
        // folder, with nothing selected and nothing opened; several tests below start the same
        // way.
        F.Choose(MediaPath(QStringLiteral("photo.jpg")));
        QListWidget* list = F.Access().ListBoxFiles();
        list->setFocus();
        // Row 1 is b.avi. The "a letter" case also shows that selecting a row does not open it by
        // itself, since the cover must still be absent after the key.
        list->setCurrentRow(1);
        QCOMPARE(F.HighlightedFile(), QStringLiteral("b.avi"));

        QTest::keyClick(list, Qt::Key(key));
        QCOMPARE(F.CoverShown(), opens);
        // One opening queues exactly one task; a key that opens nothing queues none.
        QCOMPARE(TOrvTask_IdleWorker::Default().Tasks().size(), size_t(opens ? 1 : 0));
        if (opens)
            QVERIFY(TestLoop::waitFor([&] { return F.Access().FileName() == MediaPath(QStringLiteral("b.avi")); }));
    }

    void enterWithNothingSelectedDoesNothing()
    {
        Touch(QStringLiteral("a.avi"));
        F.Choose(MediaPath(QStringLiteral("photo.jpg")));
        QListWidget* list = F.Access().ListBoxFiles();
        list->setFocus();
        // The list keeps the focus and still receives the key, so what is tested is the missing
        // selection and not a lost key press.
        list->clearSelection();

        QTest::keyClick(list, Qt::Key_Return);
        QVERIFY(!F.CoverShown());
        QVERIFY(TOrvTask_IdleWorker::Default().Tasks().empty());
        // Gives an opening that was started by mistake time to show itself before FileName is
        // checked.
        TestLoop::run(300);
        QCOMPARE(F.Access().FileName(), QString());
    }

    void clickShowsTheCoverThenDisplaysTheFile()
    {
        Touch(QStringLiteral("a.avi"));
        F.Choose(MediaPath(QStringLiteral("photo.jpg")));
        // Listed as a file, then a pipe held open and never written to: the
        // engine waits for its first bytes and reports nothing meanwhile.
        QVERIFY(QFile::remove(MediaPath(QStringLiteral("a.avi"))));
        QCOMPARE(::mkfifo(QFile::encodeName(MediaPath(QStringLiteral("a.avi"))).constData(), 0600), 0);
        // Opened for reading and writing because on Linux this does not wait for a peer, as
        // opening a pipe for writing alone would. It also keeps a writer present, so a reader sees
        // no end of file.
        const int writer = ::open(QFile::encodeName(MediaPath(QStringLiteral("a.avi"))).constData(), O_RDWR);
        QVERIFY(writer >= 0);
        // A failed QVERIFY returns from the test early; the guard closes the descriptor in that
        // case too.
        const auto closeWriter = qScopeGuard([writer] { ::close(writer); });
        THeaderTabBar* header = F.Header();
        // Moved off the first tab so that the switch back to index 0 after the click can be
        // observed.
        header->setCurrentIndex(1);
        auto* viewer = F.Control<TImageViewer>("ImageViewerScreenshot");
        viewer->SetPicture(Red());

        // Started before the click, so the measured time is never shorter than the real delay and
        // the lower limit of 200 ms below is not missed by a late start.
        QElapsedTimer sinceClick;
        sinceClick.start();
        F.ClickFile(QStringLiteral("a.avi"));
        // Everything from here to the time label is checked before the loop runs: the click itself
        // covers the window, returns to the first tab, whitens the viewer and blanks the time.
        QVERIFY(F.CoverShown());
        QVERIFY(F.Control("AniIndicatorCover")->isEnabled());
        QCOMPARE(header->currentIndex(), 0);
        QVERIFY(F.AllWhite(viewer->Picture()));
        QCOMPARE(F.Control<QLabel>("LabelMediaTime")->text(), QStringLiteral("-:--:------"));

        QVERIFY(TestLoop::waitFor([&] { return !F.Access().FileName().isEmpty(); }));
        QVERIFY2(sinceClick.elapsed() >= 200, qPrintable(QString::number(sinceClick.elapsed())));
        QCOMPARE(F.Access().FileName(), MediaPath(QStringLiteral("a.avi")));
        QCOMPARE(F.Control<QLabel>("LabelMediaTime")->text(), QStringLiteral("0:00:00-0000"));
        QCOMPARE(F.Control<QLabel>("LabelMediaDuration")->text(), QStringLiteral("-:--:-------"));
        // A new file stays covered until its playback has started.
        QVERIFY(F.Access().StopImmediately());
        QVERIFY(F.CoverShown());
    }

    void clickingTheDisplayedFileAgainTakesTheCoverAway()
    {
        Touch(QStringLiteral("a.avi"));
        F.Choose(MediaPath(QStringLiteral("photo.jpg")));
        F.ClickFile(QStringLiteral("a.avi"));
        QVERIFY(TestLoop::waitFor([&] { return F.Access().FileName() == MediaPath(QStringLiteral("a.avi")); }));
        // The engine cannot play the empty file; once it has said so the
        // labels are the test's.
        QVERIFY(TestLoop::waitFor([&] { return !F.CoverShown(); }));
        F.Control<QLabel>("LabelMediaTime")->setText(QStringLiteral("0:00:05-000"));
        F.Control<QLabel>("LabelMediaDuration")->setText(QStringLiteral("0:00:10-000"));

        F.ClickFile(QStringLiteral("a.avi"));
        QVERIFY(F.CoverShown());
        // FileName already holds a.avi and cannot tell when the second click has been handled, so
        // the test waits for the cover to go. The labels no longer showing the texts set above
        // prove that they were reset.
        QVERIFY(TestLoop::waitFor([&] { return !F.CoverShown(); }));
        QCOMPARE(F.Access().FileName(), MediaPath(QStringLiteral("a.avi")));
        QCOMPARE(F.Control<QLabel>("LabelMediaTime")->text(), QStringLiteral("0:00:00-0000"));
        QCOMPARE(F.Control<QLabel>("LabelMediaDuration")->text(), QStringLiteral("-:--:-------"));
        QVERIFY(!F.Control("AniIndicatorCover")->isEnabled());
    }

    void twoQuickClicksDisplayTheFirstFileOnly()
    {
        Touch(QStringLiteral("a.avi"));
        Touch(QStringLiteral("b.avi"));
        F.Choose(MediaPath(QStringLiteral("photo.jpg")));

        F.ClickFile(QStringLiteral("a.avi"));
        F.ClickFile(QStringLiteral("b.avi"));
        // Both clicks queue a task; the second neither replaces the first nor is refused.
        QCOMPARE(TOrvTask_IdleWorker::Default().Tasks().size(), size_t(2));

        QVERIFY(TestLoop::waitFor([&] { return !F.Access().FileName().isEmpty(); }));
        QCOMPARE(F.Access().FileName(), MediaPath(QStringLiteral("a.avi")));
        // Displaying a.avi must leave no task behind. The wait that follows would reveal a b.avi
        // opened late.
        QVERIFY(TOrvTask_IdleWorker::Default().Tasks().empty());
        TestLoop::run(400);
        QCOMPARE(F.Access().FileName(), MediaPath(QStringLiteral("a.avi")));
        // The highlight follows to the file shown.
        QCOMPARE(F.HighlightedFile(), QStringLiteral("a.avi"));
    }

    void reReadingTheFolderBeforeTheTaskRunsOnlyTakesTheCoverAway()
    {
        Touch(QStringLiteral("a.avi"));
        F.Choose(MediaPath(QStringLiteral("photo.jpg")));
        F.ClickFile(QStringLiteral("a.avi"));
        QVERIFY(F.CoverShown());
        // The folder is read again while the task for a.avi is still waiting. The task must then
        // give up the opening and only remove the cover: FileName stays empty although a.avi is
        // listed again.
        QTest::mouseClick(F.Control("Panel1"), Qt::LeftButton);

        QVERIFY(TestLoop::waitFor([&] { return !F.CoverShown(); }));
        QCOMPARE(F.Access().FileName(), QString());
        QCOMPARE(F.Access().FileListTexts(), QStringList {"a.avi"});
    }

    void closingTheWindowBeforeTheTaskRuns()
    {
        Touch(QStringLiteral("a.avi"));
        F.Choose(MediaPath(QStringLiteral("photo.jpg")));
        F.ClickFile(QStringLiteral("a.avi"));
        QCOMPARE(TOrvTask_IdleWorker::Default().Tasks().size(), size_t(1));
        // Destroys the window while its task is still queued. The worker lives on, so the task
        // must cope with the missing window and still leave the queue.
        F.Window.reset();
        // The limit is generous because only the emptying of the queue matters here, not how
        // quickly it happens.
        QVERIFY(TestLoop::waitFor([] { return TOrvTask_IdleWorker::Default().Tasks().empty(); }, 30000));
    }
};

QTEST_MAIN(tst_TfrmMain_FileList)
#include "tst_TfrmMain_FileList.moc"
