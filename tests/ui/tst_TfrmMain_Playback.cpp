/*
 * Drives the main window with keys, clicks and drags and checks what follows in the timeline, the
 * labels, the look of the play button and the libvlc player behind them. The clips are made once,
 * before the first test, in a temporary folder that the window then lists. Window and player live
 * in one shared fixture and pass from test to test: a test either takes a fresh window or lets
 * RestingOn reuse one that already rests on the wanted clip. The engine answers with a delay, so
 * tests check what the window does at once first and then wait for the player's state or position.
 */
#include "TfrmMainFixture.h"

#include "engine/VlcLoader.h"

#include <QLocale>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTimer>

// Playback, stepping and the timeline of the real window, with the real
// engine playing videos made for the test.
class tst_TfrmMain_Playback : public QObject
{
    Q_OBJECT

private:
    // Long enough for every step of the step table to stay inside the video.
    static constexpr int ClipMs = 65000;
    // The clips play at 5 frames a second.
    static constexpr int ClipFrameMs = 200;

    // Shared by all tests of the class. What one test leaves behind, such as the position or the
    // chosen tab, is still there for the next one unless a fresh window is made.
    TfrmMainFixture F;
    QTemporaryDir FMedia;

    // Chooses a video through the folder button, which lists its folder and
    // clicks it, and waits until its first frames rest on screen.
    void ChooseAndRest(const QString& sName)
    {
        F.Choose(FMedia.filePath(sName));
        // The cover is checked straight after the choice, before the wait that lets the video come
        // to rest. A failing QVERIFY returns from this helper only, so the calling test goes on,
        // already marked as failed.
        QVERIFY(F.CoverShown());
        F.WaitResting(FMedia.filePath(sName));
    }

    // Keeps the window resting on sName, well before its end, bringing it
    // there only when needed.
    void RestingOn(const QString& sName)
    {
        // The window is tested first, because the other terms need one. The last term refuses
        // positions beyond 65000 - 10000 = 55000 ms: a step row that ends at 60000 makes the next
        // test start from a fresh window, not from a video about to end.
        if (!F.Window || F.Access().FileName() != FMedia.filePath(sName) || !F.Resting()
            || F.Player()->GetVideoPosInMs() > ClipMs - 10000) {
            F.FreshWindow();
            ChooseAndRest(sName);
        }
    }

    // Centre of the timeline's handle, in the timeline's coordinates.
    QPoint TimelineHandle() const
    {
        // QSlider keeps its own initStyleOption protected, so the option is filled in by hand.
        // Range, position and orientation all matter: the style computes the handle's place from
        // them, and a missing one would put the mouse press beside the handle.
        auto* timeline = F.Control<QSlider>("tbProcess");
        QStyleOptionSlider option;
        option.initFrom(timeline);
        option.orientation = timeline->orientation();
        option.minimum = timeline->minimum();
        option.maximum = timeline->maximum();
        option.sliderPosition = timeline->sliderPosition();
        option.sliderValue = timeline->value();
        option.subControls = QStyle::SC_All;
        return timeline->style()
            ->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, timeline)
            .center();
    }

    // Real mouse input through the window system, so that the platform's
    // button state follows it.
    QPoint InWindow(QWidget* AWidget, QPoint APoint) const { return AWidget->mapTo(F.Window.get(), APoint); }

private slots:
    void initTestCase()
    {
        // The fixture is started before anything else, and cleanupTestCase finishes it. The one
        // format object is changed step by step below, so each later clip keeps the size and frame
        // rate set for the first.
        F.Start();
        TestMedia::VideoFormat format;
        format.durationMs = ClipMs;
        format.size = QSize(320, 180);
        // 1000 / 200 gives 5 frames a second. The position checks round by ClipFrameMs, so both
        // have to describe the same frame length.
        format.fps = 1000 / ClipFrameMs;
        QVERIFY(TestMedia::makeVideo(FMedia.filePath(QStringLiteral("clip.avi")), format));
        format.durationMs = 10000;
        QVERIFY(TestMedia::makeVideo(FMedia.filePath(QStringLiteral("short.avi")), format));
        // These names test the way from path to media URL and back: a space and a non-ASCII letter
        // need encoding there, while % and # have a meaning of their own in a URL.
        for (const QString& name : {QStringLiteral("with space ä.avi"), QStringLiteral("100% #1.avi")})
            QVERIFY(QFile::copy(FMedia.filePath(QStringLiteral("short.avi")), FMedia.filePath(name)));
        format.durationMs = 4000;
        // Set only after the silent clips are made, so that just the tone files get a sound track,
        // which the mute test needs for an audio output to come up.
        format.audioTonesHz = {440};
        QVERIFY(TestMedia::makeVideo(FMedia.filePath(QStringLiteral("tone.avi")), format));
        // A second file with the same content lets a test start a new playback while everything it
        // expects stays the same.
        QVERIFY(QFile::copy(FMedia.filePath(QStringLiteral("tone.avi")), FMedia.filePath(QStringLiteral("tone2.avi"))));
    }

    void cleanupTestCase() { F.Finish(); }

    void timeText_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << "C" << qint64(0) << "0:00:00-000";
        // 83456 ms is 1 minute (60000), 23 seconds (23000) and 456 ms. Hours are not padded,
        // minutes, seconds and milliseconds are.
        QTest::newRow("duration") << "C" << qint64(83456) << "0:01:23-456";
        QTest::newRow("hours, padded ms") << "C" << qint64(3723004) << "1:02:03-004";
        QTest::newRow("last ms of a day") << "C" << qint64(86399999) << "23:59:59-999";
        // 90000000 ms is 25 hours. The text is a time of day, so the full day falls away and 1
        // hour is left.
        QTest::newRow("25 hours drop the day") << "C" << qint64(90000000) << "1:00:00-000";
        // 4294967296 is 2 to the power of 32. Without its 49 full days 61367296 ms remain, which
        // is 17 h, 2 min, 47 s and 296 ms; a value cut to 32 bits would read as zero instead.
        QTest::newRow("beyond 32 bits") << "C" << qint64(4294967296) << "17:02:47-296";
        QTest::newRow("unknown") << "C" << qint64(-1) << "-:--:------";
        // Lies more than a day below zero, so it shows that negative values get the placeholder as
        // such and are not first wrapped into a day.
        QTest::newRow("far negative") << "C" << qint64(-90000000) << "-:--:------";
        // Finnish separates hours, minutes and seconds with dots, so the separator has to come
        // from the default locale. The dash before the milliseconds stays.
        QTest::newRow("locale separator") << "fi_FI" << qint64(3723004) << "1.02.03-004";
        QTest::newRow("English US") << "en_US" << qint64(3723004) << "1:02:03-004";
    }

    void timeText()
    {
        QFETCH(QString, locale);
        QFETCH(qint64, ms);
        QFETCH(QString, text);
        // A default-constructed QLocale is a copy of the current default, kept here to be put
        // back.
        const QLocale before;
        QLocale::setDefault(QLocale(locale));
        const QString result = TfrmMainAccess::MediaTime_Text(ms);
        // Restored before the comparison, because a failing QCOMPARE returns at once and would
        // leave the row's locale to the tests that follow.
        QLocale::setDefault(before);
        QCOMPARE(result, text);
    }

    // The engine answers -1 for the length and time of nothing.
    void unknownLengthAndTimeShowTheEmptyTexts()
    {
        RestingOn(QStringLiteral("clip.avi"));
        F.Player()->Stop();
        QCOMPARE(F.Player()->GetVideoLenInMs(), qint64(-1));
        // The two handlers are called directly, as if the engine had reported playing and a time,
        // while the stopped player has no length to give.
        F.Access().EvOnMediaPlayerPlaying();
        F.Access().EvOnMediaPlayerTimeChanged(-1);
        QCOMPARE(F.Text("LabelMediaDuration"), QStringLiteral("-:--:------"));
        QCOMPARE(F.Text("LabelMediaTime"), QStringLiteral("-:--:------"));
        auto* timeline = F.Control<QSlider>("tbProcess");
        // The unknown length of -1 must not reach the slider: its range closes to 0..0 and its
        // value stays at 0.
        QCOMPARE(timeline->minimum(), 0);
        QCOMPARE(timeline->maximum(), 0);
        QCOMPARE(timeline->value(), 0);
    }

    // Clicking the file displayed once more leaves the video where it is,
    // paused.
    void clickingTheDisplayedFileAgainKeepsItsPosition_data()
    {
        QTest::addColumn<bool>("playing");
        QTest::newRow("paused") << false;
        QTest::newRow("playing") << true;
    }

    void clickingTheDisplayedFileAgainKeepsItsPosition()
    {
        QFETCH(bool, playing);
        RestingOn(QStringLiteral("clip.avi"));
        if (playing) {
            F.PressKey(Qt::Key_P);
            F.WaitState(vlcPlayer_Playing);
            // Far enough from the start that a video beginning anew after the click would fall
            // below the lower bound checked at the end.
            QVERIFY(TestLoop::waitFor([&] { return F.Player()->GetVideoPosInMs() > 1500; }, 10000));
        } else {
            // Sets the timeline to 2000, from where Ctrl+Right steps 1000 further, so this row too
            // holds a position well away from the start.
            F.Access().Timeline_SetValue(2000);
            F.PressKey(Qt::Key_Right, Qt::ControlModifier);
        }
        const qint64 before = F.Player()->GetVideoPosInMs();

        F.ClickFile(QStringLiteral("clip.avi"));
        // The cover has to be seen before waiting for it to go. Without this check the wait would
        // also pass if the click had done nothing.
        QVERIFY(F.CoverShown());
        QVERIFY(TestLoop::waitFor([&] { return !F.CoverShown(); }));
        F.WaitState(vlcPlayer_Paused);
        // Keeps the event loop running a little longer, so that a late seek or resume shows in the
        // checks below.
        TestLoop::run(300);

        // Paused while playing, the video rests on the start of the frame
        // it shows, which may be the one before the engine's clock: the
        // clock moves on as the next frame is decoded, before it is drawn.
        const qint64 after = F.Player()->GetVideoPosInMs();
        // With 1730 ms before the click, the frame starts at 1730 - 130 = 1600, and one frame
        // earlier gives 1400 as the lowest position accepted. The upper bound of 2730 leaves room
        // for what plays on until the pause takes hold.
        QVERIFY2(after >= before - before % ClipFrameMs - ClipFrameMs && after < before + 1000,
                 qPrintable(QStringLiteral("%1 ms before the click, %2 ms after").arg(before).arg(after)));
        QCOMPARE(F.Player()->GetState(), vlcPlayer_Paused);
    }

    void firstFrameFlow()
    {
        F.FreshWindow();
        THeaderTabBar* header = F.Header();
        // Leaves the Video tab first, so that finding index 0 afterwards shows that choosing a
        // video brought it back.
        header->setCurrentIndex(1);
        ChooseAndRest(QStringLiteral("clip.avi"));

        QVERIFY2(F.Player()->GetVideoPosInMs() < 1000, qPrintable(QString::number(F.Player()->GetVideoPosInMs())));
        QCOMPARE(header->currentIndex(), 0);
        QCOMPARE(F.PlayLook(), QStringLiteral("playtoolbutton"));
        QVERIFY(!F.Control("AniIndicatorCover")->isEnabled());
        QVERIFY(!F.Access().StopImmediately());
        QCOMPARE(F.Player()->GetVideoLenInMs(), qint64(ClipMs));
        // The same length as ClipMs: 65000 ms is 1 minute and 5 seconds. Player, label and
        // timeline maximum must agree on it.
        QCOMPARE(F.Text("LabelMediaDuration"), QStringLiteral("0:01:05-000"));
        QCOMPARE(F.Access().Timeline_Maximum(), float(ClipMs));
        QCOMPARE(F.Access().StartPosition(), qint64(0));
        QCOMPARE(F.Access().EndPosition(), qint64(-1));
        // The player holds a URL, so it is turned back into a local path before it is compared
        // with the file's path.
        QVERIFY(QUrl(F.Player()->GetMediaMrl()).toLocalFile() == FMedia.filePath(QStringLiteral("clip.avi")));
    }

    // Asked of the engine, not of the control's remembered setting; -1 while
    // the engine has no audio output.
    int EngineMute() { return LibVlcEntries.libvlc_audio_get_mute(F.Player()->GetPlayerHandle()); }
    // Qt Test runs only private slots that return void and take no arguments, so helpers with a
    // result can stand among the tests without being run as such.
    int EngineVolume() { return LibVlcEntries.libvlc_audio_get_volume(F.Player()->GetPlayerHandle()); }

    // Muted at volume 0 as asked of the engine, which takes both only once its
    // audio output exists, some time after the start.
    bool EngineSilent() { return EngineMute() == 1 && EngineVolume() == 0; }

    void startsAreMutedAtVolumeZero()
    {
        // A new window brings a player that has not started anything yet, so the option below is
        // in place before the first start.
        F.FreshWindow();
        // An audio output that keeps its volume without a sound device.
        F.Player()->SetStartOptions({QStringLiteral("--aout=amem")});
        ChooseAndRest(QStringLiteral("tone.avi"));
        QVERIFY(F.Player()->GetAudioMute());
        // The check above asks the control for its setting; this one waits until the engine itself
        // reports the same. Both are repeated after resuming and after a change of file.
        QVERIFY(TestLoop::waitFor([&] { return EngineSilent(); }));

        F.PressKey(Qt::Key_P);
        F.WaitState(vlcPlayer_Playing);
        QVERIFY(F.Player()->GetAudioMute());
        QVERIFY(TestLoop::waitFor([&] { return EngineSilent(); }));
        QTest::mouseClick(F.Control("bPlay"), Qt::LeftButton);
        F.WaitState(vlcPlayer_Paused);

        // A new playback, with a new audio output.
        ChooseAndRest(QStringLiteral("tone2.avi"));
        QVERIFY(F.Player()->GetAudioMute());
        // A volume of 0 or more tells that the new audio output exists. Only then can the engine
        // take the mute and the volume, which the next line waits for.
        QVERIFY(TestLoop::waitFor([&] { return EngineVolume() >= 0; }));
        QVERIFY(TestLoop::waitFor([&] { return EngineSilent(); }));
        F.PressKey(Qt::Key_P);
        F.WaitState(vlcPlayer_Playing);
        TestLoop::run(300);
        // Asked once and without waiting: after 300 ms of playing the silence has to be in place
        // already, not just be reached at some later time.
        QVERIFY(EngineSilent());
    }

    void steps_data()
    {
        QTest::addColumn<float>("maximum");
        QTest::addColumn<float>("start");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<qint64>("expected");
        const int none = Qt::NoModifier;
        const int shift = Qt::ShiftModifier;
        const int ctrl = Qt::ControlModifier;
        const int alt = Qt::AltModifier;
        const int left = Qt::Key_Left;
        const int right = Qt::Key_Right;
        // The rows fix the step sizes: 20 ms plain, 5 with Shift, 1000 with Ctrl and 10000 with
        // both. Results are held within 0 and the maximum, so 15 - 20 ends at 0. The rows around
        // 20, 59,980 and 59,000 lie on and next to the points where that limit begins to act.
        QTest::newRow("Left at 15") << 60000.f << 15.f << left << none << qint64(0);
        QTest::newRow("Left at 25") << 60000.f << 25.f << left << none << qint64(5);
        QTest::newRow("Left at 20") << 60000.f << 20.f << left << none << qint64(0);
        QTest::newRow("Right at 1,000") << 60000.f << 1000.f << right << none << qint64(1020);
        QTest::newRow("Right at 59,990") << 60000.f << 59990.f << right << none << qint64(60000);
        QTest::newRow("Right at 59,980") << 60000.f << 59980.f << right << none << qint64(60000);
        QTest::newRow("Right at 59,979") << 60000.f << 59979.f << right << none << qint64(59999);
        QTest::newRow("Ctrl+Right at 59,000") << 60000.f << 59000.f << right << ctrl << qint64(60000);
        QTest::newRow("Ctrl+Right at 58,999") << 60000.f << 58999.f << right << ctrl << qint64(59999);
        QTest::newRow("Ctrl+Left at 5,000") << 60000.f << 5000.f << left << ctrl << qint64(4000);
        QTest::newRow("Shift+Left at 1,000") << 60000.f << 1000.f << left << shift << qint64(995);
        QTest::newRow("Shift+Right at 1,000") << 60000.f << 1000.f << right << shift << qint64(1005);
        QTest::newRow("Ctrl+Shift+Left at 12,000") << 60000.f << 12000.f << left << (ctrl | shift) << qint64(2000);
        QTest::newRow("Ctrl+Shift+Left at 9,000") << 60000.f << 9000.f << left << (ctrl | shift) << qint64(0);
        QTest::newRow("Ctrl+Shift+Right at 12,000") << 60000.f << 12000.f << right << (ctrl | shift) << qint64(22000);
        QTest::newRow("Alt+Left as Left") << 60000.f << 1000.f << left << alt << qint64(980);
        // Alt changes nothing about a step, alone or with Shift: 1000 - 5 = 995, just as without
        // it.
        QTest::newRow("Alt+Shift+Left as Shift+Left") << 60000.f << 1000.f << left << (alt | shift) << qint64(995);
        QTest::newRow("keypad Left as Left") << 60000.f << 1000.f << left << int(Qt::KeypadModifier) << qint64(980);
    }

    // The keys reach the window before the focused control: the timeline
    // itself would move by one on an arrow key.
    void steps()
    {
        QFETCH(float, maximum);
        QFETCH(float, start);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(qint64, expected);
        RestingOn(QStringLiteral("clip.avi"));
        // Sets the maximum to 60000 although the clip lasts 65000 ms. A step held at the maximum
        // thus still points to a frame inside the video, not to its end.
        F.Access().Timeline_SetMaximum(maximum);
        F.Access().Timeline_SetValue(start);

        QTest::keyClick(F.Control("tbProcess"), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(qint64(F.Access().Timeline_Value()), expected);
        QCOMPARE(F.Text("LabelMediaTime"), TfrmMainAccess::MediaTime_Text(expected));
        // The tags hold the plain steps, 20 and 1000, and are checked after every key. A step with
        // Shift or Ctrl+Shift that left its own size behind in a button would show here.
        QCOMPARE(F.Control<TStyleButton>("b1SecBackward")->Tag(), 20);
        QCOMPARE(F.Control<TStyleButton>("b1SecForward")->Tag(), 20);
        QCOMPARE(F.Control<TStyleButton>("b10SecBackward")->Tag(), 1000);
        QCOMPARE(F.Control<TStyleButton>("b10SecForward")->Tag(), 1000);
        QCOMPARE(F.Player()->GetState(), vlcPlayer_Paused);
    }

    void stepButtons_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<float>("start");
        QTest::addColumn<qint64>("expected");
        // Despite their names, the b10Sec buttons move by 1000 ms and the b1Sec buttons by 20, the
        // same as the arrow keys with and without Ctrl. They stop at the ends too: 700 - 1000
        // gives 0, and 59500 + 1000 gives 60000.
        QTest::newRow("rewind") << "b10SecBackward" << 5000.f << qint64(4000);
        QTest::newRow("rewind near the start") << "b10SecBackward" << 700.f << qint64(0);
        QTest::newRow("arrow left") << "b1SecBackward" << 5000.f << qint64(4980);
        QTest::newRow("arrow right") << "b1SecForward" << 5000.f << qint64(5020);
        QTest::newRow("forward") << "b10SecForward" << 5000.f << qint64(6000);
        QTest::newRow("forward near the end") << "b10SecForward" << 59500.f << qint64(60000);
    }

    // Steps pause a playing video first and bring the Video view back.
    void stepButtons()
    {
        QFETCH(QString, button);
        QFETCH(float, start);
        QFETCH(qint64, expected);
        RestingOn(QStringLiteral("clip.avi"));
        F.Access().Timeline_SetMaximum(60000.f);
        F.Access().Timeline_SetValue(start);
        F.Header()->setCurrentIndex(1);

        // The byte array made by toLatin1 lives until the end of the full expression, so the
        // pointer stays valid during the lookup. It must not be stored for later use.
        QTest::mouseClick(F.Control(button.toLatin1().constData()), Qt::LeftButton);
        QCOMPARE(qint64(F.Access().Timeline_Value()), expected);
        QCOMPARE(F.Header()->currentIndex(), 0);
        QVERIFY(F.Control("tbProcess")->isVisible());
        QCOMPARE(F.PlayLook(), QStringLiteral("playtoolbutton"));
    }

    void stepWhilePlayingPauses()
    {
        RestingOn(QStringLiteral("clip.avi"));
        QTest::mouseClick(F.Control("bPlay"), Qt::LeftButton);
        F.WaitState(vlcPlayer_Playing);
        QCOMPARE(F.PlayLook(), QStringLiteral("stoptoolbutton"));
        QVERIFY(TestLoop::waitFor([&] { return F.Access().Timeline_Value() > 0; }));

        F.PressKey(Qt::Key_Right, Qt::ControlModifier);
        // The button's look changes within the key press itself, whereas the player's state
        // follows later and has to be waited for.
        QCOMPARE(F.PlayLook(), QStringLiteral("playtoolbutton"));
        F.WaitState(vlcPlayer_Paused);
        // The step goes from the frame on screen, once that is found.
        QVERIFY2(TestLoop::waitFor([&] { return F.Player()->GetVideoPosInMs() >= 1000; }),
                 qPrintable(QString::number(F.Player()->GetVideoPosInMs())));
    }

    void playKeyPausesAndResumesTheSameMedia_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("plain name") << "clip.avi";
        QTest::newRow("space and non-ASCII letter") << "with space ä.avi";
        QTest::newRow("percent and hash") << "100% #1.avi";
    }

    void playKeyPausesAndResumesTheSameMedia()
    {
        QFETCH(QString, name);
        F.FreshWindow();
        ChooseAndRest(name);
        // Away from the start, so that starting again would show.
        for (int i = 0; i < 3; ++i)
            F.PressKey(Qt::Key_Right, Qt::ControlModifier);
        // Three steps of 1000 ms from the first frame. This is the position that playing has to go
        // on from.
        const qint64 held = qint64(F.Access().Timeline_Value());
        QVERIFY(held >= 3000);
        const QString mrl = F.Player()->GetMediaMrl();

        F.PressKey(Qt::Key_P);
        QCOMPARE(F.PlayLook(), QStringLiteral("stoptoolbutton"));
        F.WaitState(vlcPlayer_Playing);
        // Allows for one frame of 200 ms and a little more, since the engine may resume from the
        // start of the frame shown. A restart from 0 would miss the bound by far, as held is at
        // least 3000.
        QVERIFY2(F.Player()->GetVideoPosInMs() >= held - 250,
                 qPrintable(QString::number(F.Player()->GetVideoPosInMs())));
        QCOMPARE(F.Player()->GetMediaMrl(), mrl);

        // A pause rests on the start of the frame shown: played on by more
        // than a frame, that is later than before.
        QVERIFY(TestLoop::waitFor([&] { return F.Access().Timeline_Value() > held + 200; }));
        // Shift is held on purpose: P has to pause with it just as without.
        F.PressKey(Qt::Key_P, Qt::ShiftModifier);
        QCOMPARE(F.PlayLook(), QStringLiteral("playtoolbutton"));
        F.WaitState(vlcPlayer_Paused);
        const qint64 paused = F.Player()->GetVideoPosInMs();
        QVERIFY(paused > held);

        F.PressKey(Qt::Key_P);
        F.WaitState(vlcPlayer_Playing);
        QVERIFY2(F.Player()->GetVideoPosInMs() >= paused - 250,
                 qPrintable(QString::number(F.Player()->GetVideoPosInMs())));
        QCOMPARE(F.Player()->GetMediaMrl(), mrl);
    }

    // The window's repeating timers that run now, by name.
    QStringList RepeatingTimersRunning() const
    {
        QStringList running;
        // The search covers children at every depth, so timers owned by controls inside the window
        // count as well. Whatever it finds has a parent, which makes naming an unnamed timer by
        // its parent's class possible.
        for (const QTimer* timer : F.Window->findChildren<QTimer*>()) {
            if (timer->isActive() && !timer->isSingleShot())
                running << (timer->objectName().isEmpty() ? QString::fromLatin1(timer->parent()->metaObject()->className())
                                                          : timer->objectName());
        }
        return running;
    }

    void aRestStopsEveryRepeatingTimer_data()
    {
        QTest::addColumn<QString>("rest");
        QTest::newRow("first frame") << "first frame";
        QTest::newRow("P while playing") << "P";
        QTest::newRow("step while playing") << "step";
    }

    // A video at rest costs nothing: nothing of the window wakes up on a
    // clock while the picture stands still.
    void aRestStopsEveryRepeatingTimer()
    {
        QFETCH(QString, rest);
        F.FreshWindow();
        ChooseAndRest(QStringLiteral("clip.avi"));
        // The first-frame row goes straight to the timer check, as choosing the video has already
        // brought it to rest.
        if (rest != QLatin1String("first frame")) {
            F.PressKey(Qt::Key_P);
            F.WaitState(vlcPlayer_Playing);
            // The clock that wakes the window while it plays.
            QVERIFY2(TestLoop::waitFor([&] { return RepeatingTimersRunning().contains(QStringLiteral("Timer1")); }),
                     qPrintable(RepeatingTimersRunning().join(QLatin1String(", "))));
            if (rest == QLatin1String("P"))
                F.PressKey(Qt::Key_P);
            else
                F.PressKey(Qt::Key_Right, Qt::ControlModifier);
            F.WaitState(vlcPlayer_Paused);
            // A paused state alone is not enough here: the player must also report that the
            // resting frame is shown before the timers are expected to stop.
            QVERIFY(TestLoop::waitFor([&] { return F.Player()->IsRestShown(); }));
        }
        QVERIFY2(TestLoop::waitFor([&] { return RepeatingTimersRunning().isEmpty(); }),
                 qPrintable(RepeatingTimersRunning().join(QLatin1String(", "))));
        // And none starts again while the picture stands.
        QTest::qWait(500);
        QVERIFY2(RepeatingTimersRunning().isEmpty(), qPrintable(RepeatingTimersRunning().join(QLatin1String(", "))));
    }

    void sKeyTakesAScreenshot()
    {
        RestingOn(QStringLiteral("clip.avi"));
        const QString shot = FMedia.filePath(QStringLiteral("clip_0001.png"));
        // The picture must not exist yet, or an older file could pass for the new one. Removing it
        // at the end keeps the name free.
        QVERIFY(!QFile::exists(shot));
        F.PressKey(Qt::Key_S);
        QVERIFY(TestLoop::waitFor([&] { return F.Access().ScreenshotsPending() == 0; }, 10000));
        // QImage is null for a missing file and for an unreadable one, so this covers both.
        QVERIFY(!QImage(shot).isNull());
        QVERIFY(QFile::remove(shot));
    }

    // Keys other than the window's own still reach the focused control.
    void otherKeysReachTheFocusedControl()
    {
        RestingOn(QStringLiteral("clip.avi"));
        QListWidget* list = F.Access().ListBoxFiles();
        list->setCurrentRow(0);
        // Sent to the list itself. Up and Down are not among the window's step keys, so the row
        // moves from 0 to 1 and back while the video stays paused.
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(list->currentRow(), 1);
        QTest::keyClick(list, Qt::Key_Up);
        QCOMPARE(list->currentRow(), 0);
        QCOMPARE(F.Player()->GetState(), vlcPlayer_Paused);
    }

    void playWithNothingToPlayDoesNothing_data()
    {
        QTest::addColumn<bool>("selected");
        QTest::newRow("no selection") << false;
        // Selected with the keyboard but never displayed.
        QTest::newRow("selected, nothing shown yet") << true;
    }

    void playWithNothingToPlayDoesNothing()
    {
        QFETCH(bool, selected);
        F.FreshWindow();
        F.Choose(FMedia.filePath(QStringLiteral("photo.jpg")));
        if (selected)
            F.Access().ListBoxFiles()->setCurrentRow(0);
        F.PressKey(Qt::Key_P);
        QTest::mouseClick(F.Control("bPlay"), Qt::LeftButton);
        QCOMPARE(F.PlayLook(), QStringLiteral("playtoolbutton"));
        // The state's name shows that neither the key nor the button got as far as setting up a
        // playback.
        QCOMPARE(F.Player()->GetStateName(), QStringLiteral("Player not initialised"));
    }

    void draggingTheTimelinePausesAndSeeks()
    {
        RestingOn(QStringLiteral("clip.avi"));
        F.PressKey(Qt::Key_P);
        F.WaitState(vlcPlayer_Playing);
        QVERIFY(TestLoop::waitFor([&] { return F.Access().Timeline_Value() > 0; }));

        auto* timeline = F.Control<QSlider>("tbProcess");
        QWindow* window = F.Window->windowHandle();
        const QPoint from = TimelineHandle();
        // The drag covers half the timeline's width in two moves, so it ends near the middle of
        // the 65000 ms, well above the third (21666) that is asked for below.
        const QPoint to(from.x() + timeline->width() / 2, from.y());
        QTest::mousePress(window, Qt::LeftButton, {}, InWindow(timeline, from));
        QTest::mouseMove(window, InWindow(timeline, QPoint(from.x() + timeline->width() / 4, from.y())));
        QTest::mouseMove(window, InWindow(timeline, to));
        QCOMPARE(F.PlayLook(), QStringLiteral("playtoolbutton"));
        // Read while the button is still down. It is the position the player has to reach after
        // the release.
        const float dragged = F.Access().Timeline_Value();
        QVERIFY2(dragged > ClipMs / 3, qPrintable(QString::number(dragged)));
        QTest::mouseRelease(window, Qt::LeftButton, {}, InWindow(timeline, to));

        F.WaitState(vlcPlayer_Paused);
        // The player may rest on the start of the frame hit, up to 200 ms earlier, so 300 ms of
        // difference are accepted.
        QVERIFY(TestLoop::waitFor([&] { return qAbs(F.Player()->GetVideoPosInMs() - qint64(dragged)) <= 300; }));
        TestLoop::run(300);
        QCOMPARE(F.Player()->GetState(), vlcPlayer_Paused);
    }

    void timeReportsMoveTheTimelineWithoutSeeking()
    {
        RestingOn(QStringLiteral("clip.avi"));
        F.PressKey(Qt::Key_P);
        F.WaitState(vlcPlayer_Playing);
        const float first = F.Access().Timeline_Value();
        // 600 ms are three frames, so several time reports have moved the timeline. Had one of
        // them been taken for a seek by the user, the video would be paused and the next check
        // would fail.
        QVERIFY(TestLoop::waitFor([&] { return F.Access().Timeline_Value() >= first + 600; }));
        QCOMPARE(F.Player()->GetState(), vlcPlayer_Playing);
        QCOMPARE(F.PlayLook(), QStringLiteral("stoptoolbutton"));
        QCOMPARE(F.Text("LabelMediaTime"), TfrmMainAccess::MediaTime_Text(qint64(F.Access().Timeline_Value())));
        QTest::mouseClick(F.Control("bPlay"), Qt::LeftButton);
        F.WaitState(vlcPlayer_Paused);
    }

    // The button's state is asked of the platform, not of the event: a button
    // held anywhere makes the next time report a seek.
    void aButtonHeldElsewherePausesAtTheNextReport()
    {
        RestingOn(QStringLiteral("clip.avi"));
        F.PressKey(Qt::Key_P);
        F.WaitState(vlcPlayer_Playing);
        QWidget* banner = F.Control("Panel6");
        QWindow* window = F.Window->windowHandle();
        QTest::mousePress(window, Qt::LeftButton, {}, InWindow(banner, banner->rect().center()));
        // The pause has to come while the button is still held down, nowhere near the timeline.
        F.WaitState(vlcPlayer_Paused);
        QCOMPARE(F.PlayLook(), QStringLiteral("playtoolbutton"));
        // Releases the button again, because the platform would otherwise go on reporting it as
        // held in whatever runs next.
        QTest::mouseRelease(window, Qt::LeftButton, {}, InWindow(banner, banner->rect().center()));
    }
};

// Supplies main with a QApplication and runs the private slots. The moc code is included after it
// because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(tst_TfrmMain_Playback)
#include "tst_TfrmMain_Playback.moc"
