#include "TestScreen.h"
#include "TfrmMainFixture.h"

#include <QClipboard>
#include <QDir>
#include <QImageReader>
#include <QRegularExpression>
#include <QtTest>

#include <algorithm>

Q_DECLARE_METATYPE(TestMedia::VideoFormat)

// One frame at rest: however a video comes to rest, the picture on screen,
// the elapsed-time label and the PNG that S writes are the same frame, on
// every codec AVI files hold. Each frame of the videos shows its own number,
// read from the X server's pixels, from the saved file and from the label's
// time.
class tst_TfrmMain_Frames : public QObject
{
    Q_OBJECT

private:
    // The videos have fewer than 256 frames: the first eight cells of a
    // frame's number tell it, and the volume bar over the picture's right
    // edge hides none of them.
    static constexpr int ReadCells = 8;

    TfrmMainFixture F;
    QTemporaryDir FMedia;

    struct TClip
    {
        QString name;
        TestMedia::VideoFormat format;
        bool cutIndex = false;
        // The number the first frame shows.
        int firstNumber = 0;
    };

    static QList<TClip> Clips()
    {
        using namespace TestMedia;
        return {
            {"mjpeg.avi", withCodec(numberedFrames(100, 25), mjpegFullRange())},
            {"xvid.avi", withCodec(numberedFrames(200, 50, QSize(640, 360)), xvidWithBFrames())},
            {"h264.avi", withCodec(numberedFrames(200, 50, QSize(640, 360)), h264LongGop())},
            {"h264-1080p.avi", withCodec(numberedFrames(100, 25, QSize(1920, 1080)), h264LongGop())},
            {"h264-no-index.avi", withCodec(numberedFrames(200, 50, QSize(640, 360)), h264LongGop()), true},
            {"mpeg1.avi", withCodec(numberedFrames(100, 25, QSize(384, 288)), mpeg1WithBFrames())},
        };
    }

    // Chosen after the 1080p clip: its numbers tell its frames from that
    // clip's.
    static TClip Next()
    {
        using namespace TestMedia;
        return {"h264-next.avi", withCodec(numberedFrames(100, 50, QSize(640, 360), 100), h264LongGop()), false, 100};
    }

    QWidget* PanelMedia() const { return F.Control("PanelMedia"); }

    // Where the video lies in PanelMedia: fitted and centred.
    QRectF PictureArea(QSize AVideo) const
    {
        const QSize area = PanelMedia()->size();
        const QSize shown = AVideo.scaled(area, Qt::KeepAspectRatio);
        return QRectF(QPointF((area.width() - shown.width()) / 2.0, (area.height() - shown.height()) / 2.0), shown);
    }

    // The frame on screen.
    int ScreenFrame(QSize AVideo) const
    {
        return TestMedia::frameNumberOf(TestScreen::grab(PanelMedia()), PictureArea(AVideo), ReadCells);
    }

    // The clip's first frame is on screen: its picture shows (a black
    // window would read as frame 0).
    bool FirstFrameShows(const TClip& AClip) const
    {
        const QImage screen = TestScreen::grab(PanelMedia());
        const QRectF area = PictureArea(AClip.format.size);
        return F.Access().FileName() == FMedia.filePath(AClip.name) && TestMedia::numberedPictureShows(screen, area)
               && TestMedia::frameNumberOf(screen, area, ReadCells) == AClip.firstNumber;
    }

    // The number of the frame whose interval holds the elapsed-time label's
    // time.
    int LabelFrame(const TClip& AClip) const
    {
        static const QRegularExpression time(QStringLiteral("^(\\d+)\\D(\\d\\d)\\D(\\d\\d)-(\\d\\d\\d)$"));
        const QRegularExpressionMatch match = time.match(F.Text("LabelMediaTime"));
        if (!match.hasMatch())
            return -1;
        const qint64 ms = ((match.captured(1).toLongLong() * 60 + match.captured(2).toLongLong()) * 60
                           + match.captured(3).toLongLong())
                              * 1000
                          + match.captured(4).toLongLong();
        return AClip.firstNumber + int(ms / (1000 / AClip.format.fps));
    }

    QStringList Screenshots() const { return QDir(FMedia.path()).entryList({QStringLiteral("*.png")}, QDir::Files); }

    // The screen, the label and what S saves name the same frame, AExpected
    // when it is not -1; S leaves the screen as it was.
    void VerifyOneFrame(const TClip& AClip, int AExpected, const char* AWay)
    {
        const QSize size = AClip.format.size;
        int screen = -1;
        int label = -1;
        // Until the frame at rest is shown, the engine's picture may still
        // move on after a pause, and can agree with the label by chance.
        const bool agreed = TestLoop::waitFor(
            [&] {
                const bool rested = F.Access().Player()->IsRestShown();
                screen = ScreenFrame(size);
                label = LabelFrame(AClip);
                return rested && screen >= 0 && screen == label && (AExpected < 0 || screen == AExpected);
            },
            20000);
        QVERIFY2(agreed, qPrintable(QStringLiteral("%1: frame %2 on screen, %3 by the label (%4), %5 expected")
                                        .arg(QLatin1String(AWay))
                                        .arg(screen)
                                        .arg(label)
                                        .arg(F.Text("LabelMediaTime"))
                                        .arg(AExpected)));

        const QStringList before = Screenshots();
        F.PressKey(Qt::Key_S);
        QVERIFY(TestLoop::waitFor([&] { return F.Access().ScreenshotsPending() == 0; }, 20000));
        QCOMPARE(F.Access().StatusMessage(), QString());
        QStringList added = Screenshots();
        for (const QString& file : before)
            added.removeOne(file);
        QCOMPARE(added.size(), 1);
        const QImage saved = QImageReader(FMedia.filePath(added.first())).read();
        QCOMPARE(saved.size(), size);
        QVERIFY2(TestMedia::frameNumberOf(saved) == screen,
                 qPrintable(QStringLiteral("%1: frame %2 on screen, frame %3 saved")
                                .arg(QLatin1String(AWay))
                                .arg(screen)
                                .arg(TestMedia::frameNumberOf(saved))));
        QCOMPARE(ScreenFrame(size), screen);
        QCOMPARE(LabelFrame(AClip), screen);
    }

    void Step(Qt::Key AKey, Qt::KeyboardModifiers AModifiers = {}) { F.PressKey(AKey, AModifiers); }

    // Plays a while, then pauses with AHow. Played on from the frame at
    // rest, no earlier frame shows meanwhile: the engine, which has not
    // drawn since it was covered, is shown only once it plays past the
    // rest. (Its window is black for up to a frame when the picture over it
    // goes: X keeps no picture of a covered window.)
    void PlayAndPause(const TClip& AClip, const std::function<void()>& AHow)
    {
        const QSize size = AClip.format.size;
        const int resting = ScreenFrame(size);
        AHow();
        int earliest = resting;
        const float from = F.Access().Timeline_Value();
        QVERIFY(TestLoop::waitFor(
            [&] {
                const QImage screen = TestScreen::grab(PanelMedia());
                if (TestMedia::numberedPictureShows(screen, PictureArea(size))) {
                    if (const int shown = TestMedia::frameNumberOf(screen, PictureArea(size), ReadCells); shown >= 0)
                        earliest = std::min(earliest, shown);
                }
                return F.Access().Player()->GetState() == vlcPlayer_Playing
                       && F.Access().Timeline_Value() > from + 300;
            },
            10000));
        QVERIFY2(earliest == resting,
                 qPrintable(QStringLiteral("played on from frame %1, frame %2 showed").arg(resting).arg(earliest)));
        AHow();
        F.WaitState(vlcPlayer_Paused);
    }

private slots:
    void initTestCase()
    {
        F.Start();
        const QList<TClip> clips = Clips() + QList<TClip> {Next()};
        for (const TClip& clip : clips) {
            QVERIFY(TestMedia::makeVideo(FMedia.filePath(clip.name), clip.format));
            if (clip.cutIndex)
                QVERIFY(TestMedia::cutIndex(FMedia.filePath(clip.name)));
        }
    }

    void cleanupTestCase() { F.Finish(); }

    void oneFrameAtRest_data()
    {
        QTest::addColumn<int>("clip");
        const QList<TClip> clips = Clips();
        for (int i = 0; i < clips.size(); ++i)
            QTest::newRow(qPrintable(clips[i].name)) << i;
    }

    void oneFrameAtRest()
    {
        QFETCH(int, clip);
        const TClip c = Clips()[clip];
        const int frameMs = 1000 / c.format.fps;
        const int frames = c.format.durationMs / frameMs;
        const auto frameAt = [frameMs](int AMs) { return AMs / frameMs; };

        F.FreshWindow();
        F.ChooseAndRest(FMedia.filePath(c.name));
        VerifyOneFrame(c, 0, "the first-frame rest");

        // Steps of every size, from the frame's time, as the timeline holds it.
        Step(Qt::Key_Right);
        VerifyOneFrame(c, frameAt(20), "a 20 ms step");
        Step(Qt::Key_Right);
        VerifyOneFrame(c, frameAt(40), "another 20 ms step");
        Step(Qt::Key_Right, Qt::ShiftModifier);
        VerifyOneFrame(c, frameAt(45), "a 5 ms step");
        Step(Qt::Key_Right, Qt::ControlModifier);
        VerifyOneFrame(c, frameAt(1045), "a 1 s step");
        Step(Qt::Key_Left);
        VerifyOneFrame(c, frameAt(1025), "a 20 ms step back");
        Step(Qt::Key_Left, Qt::ControlModifier);
        VerifyOneFrame(c, frameAt(25), "a 1 s step back");
        Step(Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
        VerifyOneFrame(c, frames - 1, "a 10 s step, past the end");
        Step(Qt::Key_Left, Qt::ControlModifier);
        VerifyOneFrame(c, frames - 1 - 1000 / frameMs, "a 1 s step back from the last frame");
        Step(Qt::Key_Left, Qt::ControlModifier);
        Step(Qt::Key_Left, Qt::ControlModifier);
        VerifyOneFrame(c, frames - 1 - 3000 / frameMs, "two 1 s steps back at once");

        PlayAndPause(c, [&] { F.PressKey(Qt::Key_P); });
        if (QTest::currentTestFailed())
            return;
        VerifyOneFrame(c, -1, "P");
        PlayAndPause(c, [&] { QTest::mouseClick(F.Control("bPlay"), Qt::LeftButton); });
        if (QTest::currentTestFailed())
            return;
        VerifyOneFrame(c, -1, "the play button");

        const int resting = ScreenFrame(c.format.size);
        F.ClickTab(1);
        QVERIFY(TestLoop::waitFor([&] { return F.Header()->currentIndex() == 1; }));
        F.ClickTab(0);
        VerifyOneFrame(c, resting, "back from the Screenshot tab");

        F.Window->resize(F.Window->size() + QSize(160, 90));
        VerifyOneFrame(c, resting, "a larger window");

        F.PressKey(Qt::Key_P);
        F.WaitState(vlcPlayer_Ended);
        VerifyOneFrame(c, frames - 1, "the end of the video");
    }

    // While a video plays, S, Ctrl+C, P and a step act on the frame on
    // screen when the key comes, read from the X server just before it,
    // also when they come one right after another:
    // that frame, or a later one only by what the engine showed before it
    // could act, never an earlier one. The engine's clock, which moves in
    // steps of a quarter second, named frames up to eight before it.
    // (Not yet the video without an index: played on from a rest, libvlc
    // shows broken pictures there until the next key frame.)
    void whilePlaying_data()
    {
        QTest::addColumn<int>("clip");
        const QList<TClip> clips = Clips();
        for (int i = 0; i < clips.size(); ++i) {
            if (!clips[i].cutIndex)
                QTest::newRow(qPrintable(clips[i].name)) << i;
        }
    }

    void whilePlaying()
    {
        QFETCH(int, clip);
        const TClip c = Clips()[clip];
        const QSize size = c.format.size;
        const int frameMs = 1000 / c.format.fps;
        const auto playFor = [&](float AMs) {
            const float from = F.Access().Timeline_Value();
            F.PressKey(Qt::Key_P);
            return TestLoop::waitFor(
                [&] {
                    return F.Access().Player()->IsPlay() && F.Access().Timeline_Value() > from + AMs
                           && TestMedia::numberedPictureShows(TestScreen::grab(PanelMedia()), PictureArea(size));
                },
                F.EngineWaitMs);
        };
        // The frame on screen, read whole, and since when the test knows it:
        // the video plays on while the test reads the screen and sends the
        // key, slowly on a loaded machine.
        struct TSeen
        {
            int frame = -1;
            QElapsedTimer since;
        };
        const auto seenNow = [&] {
            TSeen seen;
            TestLoop::waitFor(
                [&] {
                    seen.since.start();
                    return (seen.frame = ScreenFrame(size)) >= 0;
                },
                5000);
            return seen;
        };
        // Taken: that frame, or a later one by the frames that went by until
        // the key was handled, and a tenth of a second the engine may show
        // before it can act.
        const auto acted = [&](int AActed, const TSeen& ASeen, qint64 AKeyDoneMs, const char* AWhat) {
            const int late = std::max(2, 100 / frameMs) + int(AKeyDoneMs / frameMs);
            return AActed >= ASeen.frame && AActed <= ASeen.frame + late
                       ? QString()
                       : QStringLiteral("%1: frame %2 on screen before the key, frame %3 taken (%4 ms to the key)")
                             .arg(QLatin1String(AWhat))
                             .arg(ASeen.frame)
                             .arg(AActed)
                             .arg(AKeyDoneMs);
        };

        F.FreshWindow();
        F.ChooseAndRest(FMedia.filePath(c.name));
        QVERIFY(playFor(600));

        // S, Ctrl+C and P pressed one after another, as the frames go by:
        // S saves the frame on screen, playing on, Ctrl+C copies the frame
        // on screen then, and P rests on the one on screen after that.
        const QStringList before = Screenshots();
        QGuiApplication::clipboard()->clear();
        const TSeen seenS = seenNow();
        F.PressKey(Qt::Key_S);
        const qint64 keyS = seenS.since.elapsed();
        const bool playingAfterS = F.Access().Player()->IsPlay();
        const TSeen seenC = seenNow();
        F.PressKey(Qt::Key_C, Qt::ControlModifier);
        const qint64 keyC = seenC.since.elapsed();
        const TSeen seenP = seenNow();
        F.PressKey(Qt::Key_P);
        const qint64 keyP = seenP.since.elapsed();
        QVERIFY(playingAfterS);

        QVERIFY(TestLoop::waitFor([&] { return F.Access().ScreenshotsPending() == 0; }, 20000));
        QStringList added = Screenshots();
        for (const QString& file : before)
            added.removeOne(file);
        QCOMPARE(added.size(), 1);
        const QString saved =
            acted(TestMedia::frameNumberOf(QImageReader(FMedia.filePath(added.first())).read()), seenS, keyS, "S");
        QVERIFY2(saved.isEmpty(), qPrintable(saved));

        QImage copied;
        QVERIFY(TestLoop::waitFor(
            [&] {
                copied = QGuiApplication::clipboard()->image();
                return !copied.isNull();
            },
            20000));
        const QString copy = acted(TestMedia::frameNumberOf(copied), seenC, keyC, "Ctrl+C");
        QVERIFY2(copy.isEmpty(), qPrintable(copy));

        VerifyOneFrame(c, -1, "P while playing");
        const QString pause = acted(ScreenFrame(size), seenP, keyP, "P");
        QVERIFY2(pause.isEmpty(), qPrintable(pause));

        // A step goes from it; played from the start again, as the clips
        // are short.
        Step(Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier);
        VerifyOneFrame(c, 0, "back to the start");
        QVERIFY2(playFor(400), qPrintable(QStringLiteral("%1 at %2 ms, played on from frame %3")
                                              .arg(F.Access().Player()->GetStateName())
                                              .arg(F.Access().Timeline_Value())
                                              .arg(ScreenFrame(size))));
        // Also right behind S, whose screenshot is still being written.
        const QStringList beforeStep = Screenshots();
        const TSeen seen = seenNow();
        F.PressKey(Qt::Key_S);
        Step(Qt::Key_Right);
        const qint64 keyStep = seen.since.elapsed();
        QVERIFY(TestLoop::waitFor([&] { return F.Access().ScreenshotsPending() == 0; }, 20000));
        QCOMPARE(Screenshots().size(), beforeStep.size() + 1);
        VerifyOneFrame(c, -1, "a 20 ms step while playing");
        const QString step = acted(ScreenFrame(size) - 20 / frameMs, seen, keyStep, "a 20 ms step");
        QVERIFY2(step.isEmpty(), qPrintable(step));
    }

    // The end of a video, reached by playing, is a rest like any other:
    // the length is the stream's own, to the millisecond, a step past the end
    // stays on the last frame, and steps back go where they say. The videos
    // last no whole number of seconds.
    void endOfVideoWalk_data()
    {
        using namespace TestMedia;
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("frames");
        QTest::addColumn<int>("fps");
        QTest::addColumn<QStringList>("codec");
        const auto codec = [](const Codec& ACodec) { return QStringList {ACodec.codec} + ACodec.args; };
        QTest::newRow("mjpeg") << "end-mjpeg.avi" << 106 << 25 << codec(mjpegFullRange());
        QTest::newRow("xvid") << "end-xvid.avi" << 213 << 50 << codec(xvidWithBFrames());
        QTest::newRow("h264") << "end-h264.avi" << 213 << 50 << codec(h264LongGop());
        QTest::newRow("mpeg1") << "end-mpeg1.avi" << 106 << 25 << codec(mpeg1WithBFrames());
    }

    void endOfVideoWalk()
    {
        QFETCH(QString, name);
        QFETCH(int, frames);
        QFETCH(int, fps);
        QFETCH(QStringList, codec);
        TClip c {name, TestMedia::withCodec(TestMedia::numberedFrames(frames, fps, QSize(320, 240)),
                                            {codec.first(), codec.mid(1)})};
        QVERIFY(TestMedia::makeVideo(FMedia.filePath(c.name), c.format));
        const int frameMs = 1000 / fps;
        const int last = frames - 1;

        F.FreshWindow();
        F.ChooseAndRest(FMedia.filePath(c.name));
        F.PressKey(Qt::Key_P);
        F.WaitState(vlcPlayer_Ended);
        VerifyOneFrame(c, last, "the end of the video");
        QCOMPARE(F.Text("LabelMediaDuration"), TfrmMainAccess::MediaTime_Text(qint64(frames) * frameMs));

        int at = last * frameMs;
        const auto walk = [&](Qt::Key AKey, Qt::KeyboardModifiers AModifiers, int AStepMs, const char* AWay) {
            Step(AKey, AModifiers);
            at = std::clamp(at + AStepMs, 0, last * frameMs);
            VerifyOneFrame(c, at / frameMs, AWay);
        };
        walk(Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier, 10000, "a 10 s step past the end");
        walk(Qt::Key_Left, {}, -20, "a 20 ms step back from the last frame");
        for (int i = 0; i < 5; ++i)
            walk(Qt::Key_Left, {}, -20, "5 more 20 ms steps back");
        walk(Qt::Key_Left, Qt::ControlModifier, -1000, "a 1 s step back");
        walk(Qt::Key_Right, Qt::ControlModifier, 1000, "a 1 s step on");
        walk(Qt::Key_Right, {}, 20, "a 20 ms step on");
        walk(Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier, -10000, "a 10 s step back, past the start");
    }

    // . and , step one frame of the stream, whatever its rate, from the
    // first, a middle and the last frame: the screen, the time label and
    // the status bar's "frame N of M" name each frame in turn, none skipped,
    // none named twice. The frames left out of a variable rate are not
    // frames of the stream.
    void frameSteps_data()
    {
        using namespace TestMedia;
        QTest::addColumn<VideoFormat>("format");
        QTest::addColumn<QList<int>>("missing");
        const QSize size(320, 240);
        QTest::newRow("25 fps, MJPEG") << withCodec(numberedFrames(30, 25, size), mjpegFullRange()) << QList<int> {};
        QTest::newRow("60 fps, H.264 with B-frames")
            << withCodec(numberedFrames(30, 60, size), h264LongGop()) << QList<int> {};
        QTest::newRow("50 fps, MPEG-4 with B-frames")
            << withCodec(numberedFrames(30, 50, size), xvidWithBFrames()) << QList<int> {};
        QTest::newRow("frames left out")
            << withFramesLeftOut(withCodec(numberedFrames(30, 25, size), mjpegFullRange()), {3, 4, 12})
            << QList<int> {3, 4, 12};
    }

    void frameSteps()
    {
        QFETCH(TestMedia::VideoFormat, format);
        QFETCH(QList<int>, missing);
        const int fps = format.fps;
        QList<int> kept;
        for (int number = 0; number < format.durationMs * fps / 1000; ++number) {
            if (!missing.contains(number))
                kept << number;
        }
        const TClip c {QStringLiteral("steps-%1.avi").arg(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')),
                       format};
        QVERIFY(TestMedia::makeVideo(FMedia.filePath(c.name), c.format));
        const auto startMs = [fps](int ANumber) { return (qint64(ANumber) * 1000 + fps - 1) / fps; };

        F.FreshWindow();
        F.ChooseAndRest(FMedia.filePath(c.name));
        int at = 0;
        const auto expect = [&](const char* AWay) {
            const QString frameText = QStringLiteral("frame %1 of %2").arg(at).arg(kept.size());
            const QString timeText = TfrmMainAccess::MediaTime_Text(startMs(kept[at]));
            int screen = -1;
            const bool shown = TestLoop::waitFor(
                [&] {
                    screen = ScreenFrame(c.format.size);
                    return F.Access().Player()->IsRestShown() && screen == kept[at]
                           && F.Text("LabelFrameNumber") == frameText && F.Control("LabelFrameNumber")->isVisible()
                           && F.Text("LabelMediaTime") == timeText;
                },
                20000);
            QVERIFY2(shown, qPrintable(QStringLiteral("%1: frame %2 on screen, \"%3\" at %4 shown; frame %5, \"%6\" "
                                                      "at %7 expected")
                                           .arg(QLatin1String(AWay))
                                           .arg(screen)
                                           .arg(F.Text("LabelFrameNumber"), F.Text("LabelMediaTime"))
                                           .arg(kept[at])
                                           .arg(frameText, timeText)));
        };
        const auto press = [&](Qt::Key AKey, int ATimes, const char* AWay) {
            for (int i = 0; i < ATimes; ++i)
                F.PressKey(AKey);
            at = std::clamp(at + (AKey == Qt::Key_Period ? ATimes : -ATimes), 0, int(kept.size()) - 1);
            expect(AWay);
        };
        expect("the first frame");
        press(Qt::Key_Comma, 1, "back from the first frame");
        press(Qt::Key_Period, 1, "one on");
        press(Qt::Key_Period, 3, "three on at once");
        press(Qt::Key_Comma, 2, "two back at once");
        if (QTest::currentTestFailed())
            return;

        // A middle frame, reached by a step of a second: the frame whose
        // interval holds that time, a left-out frame's time the kept frame's
        // before it.
        const qint64 middleMs = startMs(kept[at]) + 1000;
        F.PressKey(Qt::Key_Right, Qt::ControlModifier);
        at = int(std::upper_bound(kept.cbegin(), kept.cend(), int(middleMs * fps / 1000)) - kept.cbegin()) - 1;
        QVERIFY(TestLoop::waitFor([&] { return F.Access().Player()->IsRestShown() && ScreenFrame(c.format.size) == kept[at]; }, 20000));
        press(Qt::Key_Period, 1, "one on from a middle frame");
        press(Qt::Key_Comma, 2, "two back from a middle frame");
        if (QTest::currentTestFailed())
            return;

        F.PressKey(Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
        at = int(kept.size()) - 1;
        expect("a step past the end");
        press(Qt::Key_Period, 1, "on from the last frame");
        press(Qt::Key_Comma, 1, "back from the last frame");
        press(Qt::Key_Period, 1, "on to the last frame");
        if (QTest::currentTestFailed())
            return;

        // Playing, the video names no frame at rest until it rests again,
        // at its end.
        F.PressKey(Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier);
        at = 0;
        expect("a step back past the start");
        F.PressKey(Qt::Key_P);
        QVERIFY(TestLoop::waitFor([&] { return !F.Control("LabelFrameNumber")->isVisible(); }, 20000));
        F.WaitState(vlcPlayer_Ended);
        at = int(kept.size()) - 1;
        expect("the end of the video");
        press(Qt::Key_Comma, 1, "back from the end of the video");
    }

    // . held down: the key repeats every 30 ms, as X repeats it, and the
    // frames pass in order, each shown, as fast as they are decoded; let go,
    // the steps end at once. Repeats that stop coming without the key's
    // release (it was let go in another window) end them too.
    void frameStepsHeldDown_data()
    {
        QTest::addColumn<bool>("released");
        QTest::newRow("let go") << true;
        QTest::newRow("repeats stop coming") << false;
    }

    void frameStepsHeldDown()
    {
        QFETCH(bool, released);
        const TClip c = Clips()[1];
        F.FreshWindow();
        F.ChooseAndRest(FMedia.filePath(c.name));
        const auto shownIndex = [&] {
            static const QRegularExpression frame(QStringLiteral("^frame (\\d+)"));
            const QRegularExpressionMatch match = frame.match(F.Text("LabelFrameNumber"));
            return match.hasMatch() ? match.captured(1).toInt() : -1;
        };
        QVERIFY(TestLoop::waitFor([&] { return shownIndex() == 0; }, 20000));
        QWidget* const focused = F.Control("ListBoxFiles");
        QTest::keyPress(focused, Qt::Key_Period);
        int last = 0;
        QDeadlineTimer repeat(0);
        const QDeadlineTimer held(1000);
        while (!held.hasExpired()) {
            if (repeat.hasExpired()) {
                QKeyEvent up(QEvent::KeyRelease, Qt::Key_Period, Qt::NoModifier, QStringLiteral("."), true);
                QCoreApplication::sendEvent(focused, &up);
                QKeyEvent down(QEvent::KeyPress, Qt::Key_Period, Qt::NoModifier, QStringLiteral("."), true);
                QCoreApplication::sendEvent(focused, &down);
                repeat.setRemainingTime(30);
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            const int index = shownIndex();
            QVERIFY2(index >= last, qPrintable(QStringLiteral("frame %1 shown after frame %2").arg(index).arg(last)));
            last = index;
        }
        QVERIFY2(last >= 5, qPrintable(QStringLiteral("frame %1 reached in 1 s").arg(last)));
        if (released)
            QTest::keyRelease(focused, Qt::Key_Period);
        QVERIFY(TestLoop::waitFor(
            [&] { return !F.Access().Player()->IsHoldingFrameSteps() && F.Access().Player()->IsRestShown(); }, 20000));
        const int rested = shownIndex();
        QCoreApplication::processEvents();
        QCOMPARE(shownIndex(), rested);
        QCOMPARE(ScreenFrame(c.format.size), rested);
    }

    // P pressed twice at once plays on, though the engine has not yet
    // carried out the pause of the first press.
    void playPressedTwiceAtOnce()
    {
        const TClip c = Clips()[3];
        F.FreshWindow();
        F.ChooseAndRest(FMedia.filePath(c.name));
        F.PressKey(Qt::Key_P);
        QVERIFY(TestLoop::waitFor([&] { return F.Access().Timeline_Value() > 300; }, F.EngineWaitMs));
        F.PressKey(Qt::Key_P);
        F.PressKey(Qt::Key_P);
        const float pressed = F.Access().Timeline_Value();
        QVERIFY2(TestLoop::waitFor(
                     [&] {
                         return F.Access().Player()->GetState() == vlcPlayer_Playing
                                && F.Access().Timeline_Value() > pressed + 1000;
                     },
                     F.EngineWaitMs),
                 qPrintable(F.Access().Player()->GetStateName()));
        QCOMPARE(F.PlayLook(), QStringLiteral("stoptoolbutton"));
        F.PressKey(Qt::Key_P);
        F.WaitState(vlcPlayer_Paused);
        VerifyOneFrame(c, -1, "P after P twice");
    }

    // Steps as soon as a chosen file's first frame shows, while the engine
    // may still open the file, go as far as asked, each from the one
    // before; P then plays on from there, not from the file's start.
    void stepAndPlayWhileOpening()
    {
        const TClip c = Clips()[3];
        const int frameMs = 1000 / c.format.fps;
        F.FreshWindow();
        const QString path = FMedia.filePath(c.name);
        F.Choose(path);
        QVERIFY(TestLoop::waitFor([&] { return FirstFrameShows(c); }, F.EngineWaitMs));
        int resting = 0;
        for (int step = 1; step <= 2; ++step) {
            Step(Qt::Key_Right, Qt::ControlModifier);
            resting = step * 1000 / frameMs;
            QVERIFY2(TestLoop::waitFor([&] { return ScreenFrame(c.format.size) == resting; }, F.EngineWaitMs),
                     qPrintable(QStringLiteral("step %1: frame %2 on screen, %3 expected")
                                    .arg(step)
                                    .arg(ScreenFrame(c.format.size))
                                    .arg(resting)));
        }
        F.PressKey(Qt::Key_P);
        int earliest = resting;
        QVERIFY2(TestLoop::waitFor(
            [&] {
                const QImage screen = TestScreen::grab(PanelMedia());
                if (TestMedia::numberedPictureShows(screen, PictureArea(c.format.size))) {
                    const int shown = TestMedia::frameNumberOf(screen, PictureArea(c.format.size), ReadCells);
                    if (shown >= 0)
                        earliest = std::min(earliest, shown);
                }
                return F.Access().Player()->GetState() == vlcPlayer_Playing
                       && F.Access().Timeline_Value() > 2000 + 500;
            },
            F.EngineWaitMs), qPrintable(QStringLiteral("%1 at %2, frame %3 showed").arg(F.Access().Player()->GetStateName()).arg(F.Access().Timeline_Value()).arg(earliest)));
        QVERIFY2(earliest == resting,
                 qPrintable(QStringLiteral("played on from frame %1, frame %2 showed").arg(resting).arg(earliest)));
        F.PressKey(Qt::Key_P);
        F.WaitState(vlcPlayer_Paused);
        VerifyOneFrame(c, -1, "P after a step while opening");
    }

    // A file clicked as soon as the file chosen before shows its first
    // frame, while the engine may still be opening that one, shows its own
    // first frame and steps from it at once.
    void anotherFileWhileOpening()
    {
        const TClip first = Clips()[3];
        const TClip next = Next();
        F.FreshWindow();
        F.Choose(FMedia.filePath(first.name));
        QVERIFY(TestLoop::waitFor([&] { return FirstFrameShows(first); }, F.EngineWaitMs));
        F.ClickFile(next.name);
        QVERIFY2(TestLoop::waitFor([&] { return FirstFrameShows(next); }, F.EngineWaitMs),
                 qPrintable(QStringLiteral("frame %1 on screen").arg(ScreenFrame(next.format.size))));
        Step(Qt::Key_Right);
        VerifyOneFrame(next, next.firstNumber + 1, "a 20 ms step from the first frame");
        F.WaitResting(FMedia.filePath(next.name));
        VerifyOneFrame(next, next.firstNumber + 1, "once the engine rests");
    }

    void quickClicksShowTheFirstFileClicked_data()
    {
        QTest::addColumn<QString>("firstClicked");
        QTest::addColumn<QString>("secondClicked");
        QTest::newRow("H.264, then MPEG-4") << Next().name << Clips()[1].name;
        QTest::newRow("MPEG-4, then H.264") << Clips()[1].name << Next().name;
    }

    // Two clicks within the window's settling wait: the file clicked first
    // is the one shown, its own first frame on screen (decoded during the
    // wait), then on the label and in what S saves once it rests; the
    // second click's file never comes.
    void quickClicksShowTheFirstFileClicked()
    {
        QFETCH(QString, firstClicked);
        QFETCH(QString, secondClicked);
        const QList<TClip> clips = Clips() + QList<TClip> {Next()};
        const auto clipNamed = [&](const QString& AName) {
            return *std::find_if(clips.cbegin(), clips.cend(), [&](const TClip& AClip) { return AClip.name == AName; });
        };
        const TClip shown = clipNamed(firstClicked);
        F.FreshWindow();
        F.ChooseAndRest(FMedia.filePath(Clips()[0].name));
        F.ClickFile(firstClicked);
        F.ClickFile(secondClicked);
        QVERIFY2(TestLoop::waitFor([&] { return FirstFrameShows(shown); }, F.EngineWaitMs),
                 qPrintable(QStringLiteral("%1, frame %2 on screen")
                                .arg(F.Access().FileName())
                                .arg(ScreenFrame(shown.format.size))));
        F.WaitResting(FMedia.filePath(shown.name));
        QCOMPARE(F.Access().FileName(), FMedia.filePath(shown.name));
        QCOMPARE(F.HighlightedFile(), shown.name);
        VerifyOneFrame(shown, shown.firstNumber, "the first file clicked, at rest");
    }
};

QTEST_MAIN(tst_TfrmMain_Frames)
#include "tst_TfrmMain_Frames.moc"
