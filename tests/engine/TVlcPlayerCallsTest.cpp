// What the player control hands to libvlc, read back call by call from a
// recording fake libvlc.so.5, and how engine reports travel from a foreign
// thread through the callback the control registered to its handlers. The
// fake answers neutrally: nothing is playing, and every object it creates is
// the same block.
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "FakeLibVlc.h"
#include "TestMedia.h"
#include "engine/TVlcPlayer.h"
#include "engine/VlcEventMessage.h"
#include "engine/VlcLoader.h"

namespace {

// Names the fake's one recording, which each test in this program reads and clears. The tests
// depend on init emptying it before they start, and on clearing it again themselves when the calls
// that set up the player should not count.
const QString Fake = QStringLiteral("fakevlc_player");

// Drops the arguments but keeps the recorded order, for checks on which calls were made at all and
// on which of two came first.
QStringList names(const QList<FakeLibVlc::Call>& calls)
{
    QStringList result;
    for (const FakeLibVlc::Call& call : calls)
        result.append(call.name);
    return result;
}

// The recorded calls of the given entry points, one text each: the name and
// the arguments after the first (the engine player, the same fake block for
// every object).
QStringList callsOf(const QStringList& entries)
{
    QStringList result;
    // The result follows the order of the recording, not the order of the names in entries, so one
    // comparison checks both which calls were made and their sequence. A rate of 1 percent,
    // recorded with the player and 0.01, becomes "libvlc_media_player_set_rate 0.01". A call whose
    // only argument is the player leaves just its name, because mid(1) is then empty.
    for (const FakeLibVlc::Call& call : FakeLibVlc::calls(Fake)) {
        if (entries.contains(call.name))
            result.append((QStringList {call.name} + call.arguments.mid(1)).join(QLatin1Char(' ')));
    }
    return result;
}

// Gives the same text shape as eventCalls, name, blank and type number, so that expected and
// recorded lists can be compared as they are.
QString eventCall(const char* entry, int type)
{
    return QStringLiteral("%1 %2").arg(QLatin1String(entry)).arg(type);
}

// The 25 attach calls, ascending, and the 25 detach calls, descending, with
// the callback and user data left out.
QStringList attachCalls()
{
    QStringList result;
    for (const int type : VlcAttachedEventTypes)
        result.append(eventCall("libvlc_event_attach", type));
    return result;
}

QStringList detachCalls()
{
    QStringList result;
    // Walks the table backwards because the control detaches in the reverse of the order in which
    // it attached. A table with types 1, 2, 3 is expected as attach 1, 2, 3 and detach 3, 2, 1.
    for (auto type = VlcAttachedEventTypes.rbegin(); type != VlcAttachedEventTypes.rend(); ++type)
        result.append(eventCall("libvlc_event_detach", *type));
    return result;
}

// Attach and detach calls as above: name and event type only.
QStringList eventCalls()
{
    QStringList result;
    for (const FakeLibVlc::Call& call : FakeLibVlc::calls(Fake)) {
        // The recorded arguments are the event manager, the type, the callback and the user data,
        // so index 1 is the type. value() gives an empty text instead of failing when a call was
        // recorded with fewer arguments, and the comparison then shows the difference.
        if (call.name == QLatin1String("libvlc_event_attach") || call.name == QLatin1String("libvlc_event_detach"))
            result.append(call.name + QLatin1Char(' ') + call.arguments.value(1));
    }
    return result;
}

// Turns a recorded pointer text back into an address that can be called or compared. The text is
// copied first because remove() changes it in place, and it is parsed as base 16 without its 0x.
// Text that is not hexadecimal, such as the "(nil)" glibc prints for a null pointer, fails to
// parse and gives null.
void* pointerOf(const QString& text)
{
    bool ok = false;
    const quintptr value = QString(text).remove(QStringLiteral("0x")).toULongLong(&ok, 16);
    return ok ? reinterpret_cast<void*>(value) : nullptr;
}

// The callback and the user data of the last attach call.
struct TRegistration {
    libvlc_callback_t callback = nullptr;
    void* data = nullptr;
};

TRegistration lastRegistration()
{
    // The last attach counts because the control attaches anew with each handle it gives out. The
    // registration is read from the recording, so a test has to call this before it clears the
    // calls. With nothing attached both pointers are null, which reportFromEngineThread turns into
    // a failed check.
    const QList<FakeLibVlc::Call> attaches = FakeLibVlc::callsOf(Fake, QStringLiteral("libvlc_event_attach"));
    if (attaches.isEmpty())
        return {};
    const QStringList& arguments = attaches.last().arguments;
    return {reinterpret_cast<libvlc_callback_t>(pointerOf(arguments.value(2))), pointerOf(arguments.value(3))};
}

// Runs the registered callback on a thread of its own, as the engine does.
void reportFromEngineThread(const TRegistration& registration, const libvlc_event_t& event)
{
    // A failed check here leaves only this helper: the test is marked as failed but goes on after
    // the call.
    QVERIFY(registration.callback);
    // The event is captured by reference, which holds because the thread is joined before the
    // function returns. On return the callback has finished, so whatever it posts is already
    // queued for the GUI thread, and the caller may change or drop the event's data.
    std::thread engine([&] { registration.callback(&event, registration.data); });
    engine.join();
}

// A shown window that owns a player placed inside it.
struct TPlacedPlayer {
    // Declared before the player so that it is destroyed after it. The player is built on this
    // window and placed into its native handle, and the unique_ptr deletes it while the window
    // still exists.
    QWidget window;
    std::unique_ptr<TVlcPlayer> player;

    TPlacedPlayer()
    {
        window.resize(320, 240);
        window.show();
        player = std::make_unique<TVlcPlayer>(&window);
        player->SetParentFromHWND(window.winId(), 0, 0, 320, 240);
    }
};

// Every handler of the player writes what it got to one list: the handler's
// name and its value.
void recordAllHandlers(TVlcPlayer& player, QStringList* log)
{
    // Makes a handler for reports without a value. The handlers keep references to the player and
    // the log and a bare pointer to the name, so the names must be string literals and the log
    // must live as long as reports can be delivered. A wrong sender is written into the entry,
    // which makes the comparison of the log fail without a check of its own.
    const auto notify = [&player, log](const char* name) {
        return [&player, log, name](QObject* sender) {
            log->append(QLatin1String(name) + (sender == &player ? QString() : QStringLiteral(" wrong sender")));
        };
    };
    const auto value = [&player, log](const char* name) {
        // The generic parameter lets one lambda fit handlers with different value types. A QString
        // is taken as it is and other values go through QVariant, so a bool reads "true" and a
        // float 0.5 reads "0.5". An empty text still leaves the blank after the name, which is why
        // tests expect "MediaChanged " with a trailing blank.
        return [&player, log, name](QObject* sender, auto v) {
            QString text;
            if constexpr (std::is_same_v<decltype(v), QString>)
                text = v;
            else
                text = QVariant::fromValue(v).toString();
            log->append(QLatin1String(name) + QLatin1Char(' ') + text
                        + (sender == &player ? QString() : QStringLiteral(" wrong sender")));
        };
    };
    player.OnMediaPlayerMediaChanged = value("MediaChanged");
    player.OnMediaPlayerNothingSpecial = notify("NothingSpecial");
    player.OnMediaPlayerOpening = notify("Opening");
    player.OnMediaPlayerBuffering = notify("Buffering");
    player.OnMediaPlayerPlaying = notify("Playing");
    player.OnMediaPlayerPaused = notify("Paused");
    player.OnMediaPlayerStopped = notify("Stopped");
    player.OnMediaPlayerForward = notify("Forward");
    player.OnMediaPlayerBackward = notify("Backward");
    player.OnMediaPlayerEndReached = notify("EndReached");
    player.OnMediaPlayerEncounteredError = notify("EncounteredError");
    player.OnMediaPlayerTimeChanged = value("TimeChanged");
    player.OnMediaPlayerPositionChanged = value("PositionChanged");
    player.OnMediaPlayerSeekableChanged = value("SeekableChanged");
    player.OnMediaPlayerPausableChanged = value("PausableChanged");
    player.OnMediaPlayerTitleChanged = value("TitleChanged");
    player.OnMediaPlayerSnapshotTaken = value("SnapshotTaken");
    player.OnMediaPlayerLengthChanged = value("LengthChanged");
    player.OnMediaPlayerVideoOutChanged = value("VideoOutChanged");
    player.OnMediaPlayerScrambledChanged = value("ScrambledChanged");
    player.OnMediaPlayerCorked = notify("Corked");
    player.OnMediaPlayerUnCorked = notify("UnCorked");
    player.OnMediaPlayerMuted = notify("Muted");
    player.OnMediaPlayerUnMuted = notify("UnMuted");
    player.OnMediaPlayerAudioVolume = value("AudioVolume");
}

using TFillEvent = std::function<void(libvlc_event_t&)>;
using TPlayerOperation = std::function<void(TVlcPlayer&)>;

} // namespace

// The test data tables keep these function types in QVariants, which need them declared as
// metatypes. The macro specialises a Qt template and therefore has to stand outside the unnamed
// namespace.
Q_DECLARE_METATYPE(TFillEvent)
Q_DECLARE_METATYPE(TPlayerOperation)

class TVlcPlayerCallsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void noEngineCallWithoutPlay();
    void firstHandleStartsTheEngine();
    void everyHandleReappliesTitleAndEvents();
    void withoutUseEventsNothingIsAttached();
    void destroyStopsAndReleasesInOrder();
    void playNormalSequence_data();
    void playNormalSequence();
    void rangesGuarded_data();
    void rangesGuarded();
    void pauseIsNeverAToggle();
    void stopWaitIsBounded();

    void reportReachesItsHandler_data();
    void reportReachesItsHandler();
    void engineHandlerRunsOnTheReportingThread();
    void reportsOutsideTheTableAndWithoutDataPostNothing();
    void reportAfterDisablePostsNothing();
    void reportsAboutAnEarlierMediaAreDropped_data();
    void reportsAboutAnEarlierMediaAreDropped();
    void playWhileTheEngineStops();
    void engineStartsOnceTheFirstPictureShows();
    void quickPlaysStartOnlyTheLast();
    void disableWhileTheEngineReports();
    void snapshotNameIsCopied();
    void discardedMediaReportReleasesItsReference();
};

void TVlcPlayerCallsTest::initTestCase()
{
    // The fake has to be loaded before the first player is made, because the entry points are
    // bound here for the whole run. A failed load shows up as the loader's own message.
    LibVlcLoad(FakeLibVlc::dir(Fake));
    QVERIFY2(LibVlcLastError().isEmpty(), qPrintable(LibVlcLastError()));
}

void TVlcPlayerCallsTest::init()
{
    // Qt Test runs this before each test and each data row. A test that clears nothing itself
    // therefore sees every call from the creation of its player on.
    FakeLibVlc::clearCalls(Fake);
}

void TVlcPlayerCallsTest::cleanup()
{
    // Runs after a failed test too. A check that fails while the stop is held leaves the test at
    // once, and without this the next test's engine would hang in its first stop.
    FakeLibVlc::holdStop(Fake, false);
}

void TVlcPlayerCallsTest::noEngineCallWithoutPlay()
{
    {
        // The inner block destroys the player and its window before the recording is read. The
        // empty list thus also shows that destroying a control whose engine was never started
        // calls nothing in libvlc.
        TPlacedPlayer p;
        TVlcPlayer& player = *p.player;
        player.SetParentLocation(5, 5, 200, 100);
        player.SetMouseEventsHandler(mehVideoLAN);
        player.SetTitleShow(true);
        player.SetDeinterlaceFilter(deON);
        player.SetSpuShow(false);
        player.EventsEnable();
        player.EventsDisable();
        player.Pause();
        player.Resume();
        player.Stop();
        player.NextFrame();
        player.SetVideoPosInMs(1000);
        player.SetVideoPosInPercent(50);
        player.SetAudioMute(true);
        player.SetAudioVolume(50);
        player.SetPlayRate(100);
        QVERIFY(!player.Snapshot(QStringLiteral("/tmp/none.png")));
        QCOMPARE(player.GetStateName(), QStringLiteral("Player not initialised"));
        QCOMPARE(player.GetMediaMrl(), QString());
        QVERIFY(!player.GetAudioMute());
    }
    QCOMPARE(names(FakeLibVlc::calls(Fake)), QStringList());
}

void TVlcPlayerCallsTest::firstHandleStartsTheEngine()
{
    TVlcPlayer player;
    libvlc_media_player_t* handle = player.GetPlayerHandle();
    QVERIFY(handle);

    const QStringList started = names(FakeLibVlc::calls(Fake));
    // indexOf gives -1 for a name that is not there. Once libvlc_new is known to be at 0 or later,
    // a larger index for the player proves both that it was created and that the instance came
    // first.
    const qsizetype created = started.indexOf(QStringLiteral("libvlc_media_player_new"));
    QVERIFY(started.indexOf(QStringLiteral("libvlc_new")) >= 0);
    QVERIFY(created > started.indexOf(QStringLiteral("libvlc_new")));
    QCOMPARE(FakeLibVlc::callsOf(Fake, QStringLiteral("libvlc_media_player_new")).size(), 1);

    // A new control hands on mouse and key input and has the title off: position -1 is libvlc's
    // value for a disabled title, and the 2000 ms are still sent with it. The settings and the
    // event calls are collected separately and then joined, so the order is checked within each
    // group but not between the two.
    const QStringList expected = QStringList {"libvlc_video_set_mouse_input 1", "libvlc_video_set_key_input 1",
                                              "libvlc_media_player_set_video_title_display -1 2000"}
                               + attachCalls();
    QCOMPARE(callsOf({"libvlc_video_set_mouse_input", "libvlc_video_set_key_input",
                      "libvlc_media_player_set_video_title_display"})
                 + eventCalls(),
             expected);
    // Every registration names the same callback and the control.
    const QList<FakeLibVlc::Call> attaches = FakeLibVlc::callsOf(Fake, QStringLiteral("libvlc_event_attach"));
    // The user data has to be the control's own address, since that is all the static callback has
    // to find its way back to the object. Tests that call the callback themselves through
    // lastRegistration rely on it.
    for (const FakeLibVlc::Call& attach : attaches) {
        QCOMPARE(attach.arguments.value(2), attaches.first().arguments.value(2));
        QCOMPARE(pointerOf(attach.arguments.value(3)), static_cast<void*>(&player));
    }
}

void TVlcPlayerCallsTest::everyHandleReappliesTitleAndEvents()
{
    TVlcPlayer player;
    QVERIFY(player.GetPlayerHandle());
    player.SetTitleShow(true);
    player.SetTitleShowPos(vlcPosBottomRight);
    player.SetTitleShowTimeOut(500);
    // Removes the creation of the engine player and anything the title setters sent, so that what
    // follows is the work of the second GetPlayerHandle alone.
    FakeLibVlc::clearCalls(Fake);

    QVERIFY(player.GetPlayerHandle());
    // No second engine player is made: the existing one is returned, with the title settings and
    // the events applied to it again.
    QCOMPARE(FakeLibVlc::callsOf(Fake, QStringLiteral("libvlc_media_player_new")).size(), 0);
    QCOMPARE(callsOf({"libvlc_media_player_set_video_title_display"}),
             QStringList({"libvlc_media_player_set_video_title_display 8 500"}));
    // Detached first, so each event stays attached once.
    QCOMPARE(eventCalls(), detachCalls() + attachCalls());

    // The same rule holds for EventsEnable: each call detaches and attaches the whole table even
    // when the events are already attached. Two calls give two full rounds, and no event ends up
    // registered twice.
    FakeLibVlc::clearCalls(Fake);
    player.EventsEnable();
    player.EventsEnable();
    QCOMPARE(eventCalls(), detachCalls() + attachCalls() + detachCalls() + attachCalls());
}

void TVlcPlayerCallsTest::withoutUseEventsNothingIsAttached()
{
    TVlcPlayer player;
    // Has to come before the first handle, because getting the handle is what attaches the events.
    // With events off the control does not even ask for the event manager.
    player.SetUseEvents(false);
    QVERIFY(player.GetPlayerHandle());
    QCOMPARE(FakeLibVlc::callsOf(Fake, QStringLiteral("libvlc_media_player_event_manager")).size(), 0);
    QCOMPARE(eventCalls(), QStringList());
}

void TVlcPlayerCallsTest::destroyStopsAndReleasesInOrder()
{
    auto player = std::make_unique<TVlcPlayer>();
    QVERIFY(player->GetPlayerHandle());
    // From here on only the destruction is recorded. The list below is compared with all calls and
    // not with a selection, so an additional call at any point fails the test.
    FakeLibVlc::clearCalls(Fake);
    player.reset();
    const QStringList expected = detachCalls()
                               + QStringList {"libvlc_media_player_stop", "libvlc_media_player_is_playing",
                                              "libvlc_media_player_release", "libvlc_release"};
    QStringList seen;
    // Events are detached first, so that the stop can no longer report to a control that is going
    // away. The engine player is released before the instance it was created from. Only the detach
    // calls keep an argument, their type, because the other names are enough to identify the step.
    for (const FakeLibVlc::Call& call : FakeLibVlc::calls(Fake)) {
        const bool event = call.name == QLatin1String("libvlc_event_detach");
        seen.append(event ? call.name + QLatin1Char(' ') + call.arguments.value(1) : call.name);
    }
    QCOMPARE(seen, expected);
}

void TVlcPlayerCallsTest::playNormalSequence_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("media");
    // The row needs no more than a file that is sure to exist, so the test uses its own source.
    const QString existing = QFINDTESTDATA("TVlcPlayerCallsTest.cpp");
    QTest::newRow("existing file") << existing << QStringLiteral("libvlc_media_new_path ") + existing;
    // A path stays a path even when nothing is there: existence does not decide between
    // libvlc_media_new_path and libvlc_media_new_location. In the next row it is the scheme in the
    // text that leads to a location.
    QTest::newRow("missing file") << QStringLiteral("/nowhere/clip.avi")
                                  << QStringLiteral("libvlc_media_new_path /nowhere/clip.avi");
    QTest::newRow("location") << QStringLiteral("http://example.com/clip.avi")
                              << QStringLiteral("libvlc_media_new_location http://example.com/clip.avi");
}

void TVlcPlayerCallsTest::playNormalSequence()
{
    QFETCH(QString, text);
    QFETCH(QString, media);
    TPlacedPlayer p;
    p.player->SetDeinterlaceFilter(deON);
    p.player->SetDeinterlaceMode(dmYADIF);
    // The fake's one block stands for every object, the new media included.
    const QString block = QString::asprintf("%p", static_cast<void*>(p.player->GetPlayerHandle()));
    // Muting before Play gives the check at the end its meaning: a mute set for the media before
    // is not carried over to the one that Play opens. The handle is fetched first so that there is
    // an engine player to mute.
    p.player->SetAudioMute(true);
    FakeLibVlc::clearCalls(Fake);

    // Play applies the title, creates the media and adds its options before it returns. Stopping,
    // setting the media, setting the window and starting follow on the engine's thread, which is
    // why the test waits until the engine is no longer busy. The options have to be on the media
    // before it is set, and the window has to be known before the start, or libvlc would open one
    // of its own.
    p.player->Play(text);
    QTRY_VERIFY_WITH_TIMEOUT(!p.player->IsEngineBusy(), 10000);
    // The engine draws into the control's own inner window, not into the window the player was
    // placed in. The fake records the X11 window id as a decimal number, so it is formatted the
    // same way here.
    const QString window = QString::number(p.player->PlayerWinCtrl()->winId());
    // The media is made at once; the engine stops and starts on its thread.
    QCOMPARE(callsOf({"libvlc_media_player_stop", "libvlc_media_player_is_playing", "libvlc_media_new_path",
                      "libvlc_media_new_location", "libvlc_media_add_option", "libvlc_media_player_set_media",
                      "libvlc_media_release", "libvlc_media_player_set_xwindow",
                      "libvlc_media_player_set_video_title_display", "libvlc_media_player_play"}),
             QStringList({"libvlc_media_player_set_video_title_display -1 2000", media,
                          "libvlc_media_add_option deinterlace=1", "libvlc_media_add_option deinterlace-mode=yadif",
                          // Decoded in software on every machine; an AVI's missing index is built.
                          "libvlc_media_add_option avcodec-hw=none", "libvlc_media_add_option avi-index=3",
                          "libvlc_media_player_stop", "libvlc_media_player_is_playing",
                          "libvlc_media_player_set_media " + block, "libvlc_media_release",
                          "libvlc_media_player_set_xwindow " + window, "libvlc_media_player_play"}));
    QVERIFY(!p.player->GetAudioMute());
}

void TVlcPlayerCallsTest::rangesGuarded_data()
{
    QTest::addColumn<TPlayerOperation>("operation");
    QTest::addColumn<QStringList>("expected");
    // The operations are stored as functions and run later by the test, so the value is captured
    // by copy. Volumes 0 and 200 are the outermost ones passed on. Values outside are dropped and
    // not clamped: 201 makes no call at all instead of one with 200.
    const auto volume = [](int v) { return TPlayerOperation([v](TVlcPlayer& p) { p.SetAudioVolume(v); }); };
    // Rates are given in percent and divided by 100 for libvlc: 1 becomes 0.01 and 1000 becomes
    // 10. These are the limits, and 0 and 1001 make no call.
    const auto rate = [](int r) { return TPlayerOperation([r](TVlcPlayer& p) { p.SetPlayRate(r); }); };
    QTest::newRow("volume -1") << volume(-1) << QStringList();
    QTest::newRow("volume 0") << volume(0) << QStringList {"libvlc_audio_set_volume 0"};
    QTest::newRow("volume 200") << volume(200) << QStringList {"libvlc_audio_set_volume 200"};
    QTest::newRow("volume 201") << volume(201) << QStringList();
    QTest::newRow("rate 0") << rate(0) << QStringList();
    QTest::newRow("rate 1") << rate(1) << QStringList {"libvlc_media_player_set_rate 0.01"};
    QTest::newRow("rate 1000") << rate(1000) << QStringList {"libvlc_media_player_set_rate 10"};
    QTest::newRow("rate 1001") << rate(1001) << QStringList();
    // The fake's player is never playing or paused.
    QTest::newRow("pause when not playing") << TPlayerOperation([](TVlcPlayer& p) { p.Pause(); }) << QStringList();
    QTest::newRow("resume when not paused") << TPlayerOperation([](TVlcPlayer& p) { p.Resume(); }) << QStringList();
    // A seek to 0 is a valid jump to the start and must get through, while -1 has to be dropped. A
    // guard that tested for values above 0 would fail the first of the two rows.
    const auto seek = [](qint64 ms) { return TPlayerOperation([ms](TVlcPlayer& p) { p.SetVideoPosInMs(ms); }); };
    QTest::newRow("seek to 0") << seek(0) << QStringList {"libvlc_media_player_set_time 0"};
    // The length or time of nothing.
    QTest::newRow("seek to an unknown time") << seek(-1) << QStringList();
}

void TVlcPlayerCallsTest::rangesGuarded()
{
    QFETCH(TPlayerOperation, operation);
    QFETCH(QStringList, expected);
    TVlcPlayer player;
    // Without an engine player the control makes no calls at all, so the rows that expect an empty
    // list would pass without testing the guards.
    QVERIFY(player.GetPlayerHandle());
    FakeLibVlc::clearCalls(Fake);
    operation(player);
    // The selection includes the toggle and play as well as set_pause, so a pause or resume that
    // reached the engine by another entry point would also fail its row.
    QCOMPARE(callsOf({"libvlc_audio_set_volume", "libvlc_media_player_set_rate", "libvlc_media_player_pause",
                      "libvlc_media_player_set_pause", "libvlc_media_player_play", "libvlc_media_player_set_time"}),
             expected);
}

// A pause is judged on the GUI thread and carried out later on the engine's:
// it pauses whatever the engine does by then, where libvlc's toggle would
// play an engine that has stopped playing.
void TVlcPlayerCallsTest::pauseIsNeverAToggle()
{
    // Declared before the player, so the directory is removed only after the player that has the
    // file open is gone.
    QTemporaryDir dir;
    const QString video = dir.filePath(QStringLiteral("first.avi"));
    QVERIFY(TestMedia::makeVideo(video, TestMedia::numberedFrames(10, 25)));
    TPlacedPlayer p;
    p.player->EventsEnable();
    p.player->Play(video);
    // Paused while it starts: the engine is paused once it reports playing.
    p.player->Pause();
    QTRY_VERIFY_WITH_TIMEOUT(!p.player->IsEngineBusy(), 10000);
    // Has to be read before the next line, which removes the attach calls it is found in.
    const TRegistration registration = lastRegistration();
    FakeLibVlc::clearCalls(Fake);
    libvlc_event_t playing {};
    playing.type = libvlc_MediaPlayerPlaying;
    reportFromEngineThread(registration, playing);
    // Delivers the queued report on the GUI thread. Only then does the control act on the pause it
    // was told earlier and hand it to the engine's thread, so the test has to wait once more
    // before it looks at the calls.
    QCoreApplication::sendPostedEvents(p.player.get());
    QTRY_VERIFY_WITH_TIMEOUT(!p.player->IsEngineBusy(), 10000);
    QCOMPARE(callsOf({"libvlc_media_player_pause", "libvlc_media_player_set_pause", "libvlc_media_player_play"}),
             QStringList {"libvlc_media_player_set_pause 1"});
}

// The GUI thread waits for the engine's stop a bounded while: an engine
// stuck in a read (a disk that stopped answering) is left to stop later.
void TVlcPlayerCallsTest::stopWaitIsBounded()
{
    TPlacedPlayer p;
    QVERIFY(p.player->GetPlayerHandle());
    FakeLibVlc::holdStop(Fake, true);
    // Declared after the player and so destroyed before it. When a check below fails, the stop is
    // let go first and the player's destructor does not have to wait for an engine that is still
    // held.
    const auto release = qScopeGuard([] { FakeLibVlc::holdStop(Fake, false); });
    QElapsedTimer waited;
    waited.start();
    // Both calls give up after their 300 ms and report with false that the engine has not
    // finished. Together that is about 600 ms, so the limit of 5000 leaves room for a slow machine
    // and still catches a wait without an end.
    QVERIFY(!p.player->Stop(300));
    QVERIFY(!p.player->Finish(300));
    QVERIFY2(waited.elapsed() < 5000, qPrintable(QString::number(waited.elapsed())));
    QVERIFY(FakeLibVlc::stopHeld(Fake));
    // The state can be asked for while the engine's thread hangs in its stop, and the answer does
    // not wait for it.
    QVERIFY(p.player->IsEngineBusy());
    QCOMPARE(p.player->GetState(), vlcPlayer_NothingSpecial);

    FakeLibVlc::holdStop(Fake, false);
    QVERIFY(p.player->Finish(10000));
    QVERIFY(!p.player->IsEngineBusy());
    // Three in all, as many as the one Stop and the two Finish calls of this test. The count is
    // read only after Finish has returned true, when nothing is left to be carried out.
    QCOMPARE(FakeLibVlc::callsOf(Fake, QStringLiteral("libvlc_media_player_stop")).size(), 3);
}

void TVlcPlayerCallsTest::reportReachesItsHandler_data()
{
    QTest::addColumn<TFillEvent>("fill");
    QTest::addColumn<QString>("handled");
    // Makes a row for a report without a value and names it after the handler that should run. The
    // type is captured by copy because the function runs later, in the test itself.
    const auto plain = [](int type, const char* handled) {
        QTest::newRow(handled) << TFillEvent([type](libvlc_event_t& e) { e.type = type; }) << QString::fromLatin1(handled);
    };
    plain(libvlc_MediaPlayerNothingSpecial, "NothingSpecial");
    plain(libvlc_MediaPlayerOpening, "Opening");
    plain(libvlc_MediaPlayerBuffering, "Buffering");
    plain(libvlc_MediaPlayerPlaying, "Playing");
    plain(libvlc_MediaPlayerPaused, "Paused");
    plain(libvlc_MediaPlayerStopped, "Stopped");
    plain(libvlc_MediaPlayerForward, "Forward");
    plain(libvlc_MediaPlayerBackward, "Backward");
    plain(libvlc_MediaPlayerEndReached, "EndReached");
    plain(libvlc_MediaPlayerEncounteredError, "EncounteredError");
    plain(libvlc_MediaPlayerCorked, "Corked");
    plain(libvlc_MediaPlayerUncorked, "UnCorked");
    plain(libvlc_MediaPlayerMuted, "Muted");
    plain(libvlc_MediaPlayerUnmuted, "UnMuted");

    // The value is 2 * 2^32 + 2^31 + 1 = 10737418241. Cut to 32 bits anywhere on its way it would
    // arrive as 2147483649, or as -2147483647 if signed, so the row fails for either loss.
    QTest::newRow("time beyond 2^32") << TFillEvent([](libvlc_event_t& e) {
        e.type = libvlc_MediaPlayerTimeChanged;
        e.u.media_player_time_changed.new_time = 0x2'8000'0001;
    }) << QStringLiteral("TimeChanged 10737418241");
    // One more than the largest signed 32-bit number. Passed through an int it would arrive as
    // -2147483648.
    QTest::newRow("length of 2^31") << TFillEvent([](libvlc_event_t& e) {
        e.type = libvlc_MediaPlayerLengthChanged;
        e.u.media_player_length_changed.new_length = 0x8000'0000;
    }) << QStringLiteral("LengthChanged 2147483648");
    // 0.5 is exact in binary, as is the 1.25 of the volume row, so the text has no rounding digits
    // whether the value travels as float or double.
    QTest::newRow("position") << TFillEvent([](libvlc_event_t& e) {
        e.type = libvlc_MediaPlayerPositionChanged;
        e.u.media_player_position_changed.new_position = 0.5f;
    }) << QStringLiteral("PositionChanged 0.5");
    // libvlc reports a number and the handler gets a bool, hence "true". The scrambled report
    // below stays a number and is expected as 1.
    QTest::newRow("seekable") << TFillEvent([](libvlc_event_t& e) {
        e.type = libvlc_MediaPlayerSeekableChanged;
        e.u.media_player_seekable_changed.new_seekable = 1;
    }) << QStringLiteral("SeekableChanged true");
    QTest::newRow("not pausable") << TFillEvent([](libvlc_event_t& e) {
        e.type = libvlc_MediaPlayerPausableChanged;
        e.u.media_player_pausable_changed.new_pausable = 0;
    }) << QStringLiteral("PausableChanged false");
    QTest::newRow("title") << TFillEvent([](libvlc_event_t& e) {
        e.type = libvlc_MediaPlayerTitleChanged;
        e.u.media_player_title_changed.new_title = 3;
    }) << QStringLiteral("TitleChanged 3");
    QTest::newRow("video outputs") << TFillEvent([](libvlc_event_t& e) {
        e.type = libvlc_MediaPlayerVout;
        e.u.media_player_vout.new_count = 2;
    }) << QStringLiteral("VideoOutChanged 2");
    QTest::newRow("scrambled") << TFillEvent([](libvlc_event_t& e) {
        e.type = libvlc_MediaPlayerScrambledChanged;
        e.u.media_player_scrambled_changed.new_scrambled = 1;
    }) << QStringLiteral("ScrambledChanged 1");
    QTest::newRow("volume") << TFillEvent([](libvlc_event_t& e) {
        e.type = libvlc_MediaPlayerAudioVolume;
        e.u.media_player_audio_volume.volume = 1.25f;
    }) << QStringLiteral("AudioVolume 1.25");
    // The negative volume reaches the handler unchanged. It is neither clamped to 0 nor dropped,
    // although SetAudioVolume accepts no such value.
    QTest::newRow("no audio output") << TFillEvent([](libvlc_event_t& e) {
        e.type = libvlc_MediaPlayerAudioVolume;
        e.u.media_player_audio_volume.volume = -1.0f;
    }) << QStringLiteral("AudioVolume -1");
    // A change to no media still reaches the handler, with an empty location. The control must not
    // ask libvlc about the null pointer.
    QTest::newRow("no new media") << TFillEvent([](libvlc_event_t& e) {
        e.type = libvlc_MediaPlayerMediaChanged;
        e.u.media_player_media_changed.new_media = nullptr;
    }) << QStringLiteral("MediaChanged ");
    // The array is static because the event keeps only a pointer to it, which is read after this
    // function has returned. The bytes c3 a4 are the UTF-8 form of U+00E4: read as Latin-1 they
    // would arrive as two characters.
    QTest::newRow("snapshot") << TFillEvent([](libvlc_event_t& e) {
        static const char name[] = "/tmp/Schnappschuss \xc3\xa4.png";
        e.type = libvlc_MediaPlayerSnapshotTaken;
        e.u.media_player_snapshot_taken.psz_filename = const_cast<char*>(name);
    }) << QStringLiteral("SnapshotTaken /tmp/Schnappschuss \u00e4.png");
}

void TVlcPlayerCallsTest::reportReachesItsHandler()
{
    QFETCH(TFillEvent, fill);
    QFETCH(QString, handled);
    TVlcPlayer player;
    QVERIFY(player.GetPlayerHandle());
    QStringList log;
    recordAllHandlers(player, &log);
    libvlc_event_t event {};
    fill(event);

    reportFromEngineThread(lastRegistration(), event);
    // Posted, not called: the handler runs once the GUI thread handles events.
    QCOMPARE(log, QStringList());
    QCoreApplication::sendPostedEvents(&player);
    // The whole log is compared, so the report has to run its own handler exactly once and no
    // other one besides.
    QCOMPARE(log, QStringList({handled}));
}

void TVlcPlayerCallsTest::engineHandlerRunsOnTheReportingThread()
{
    TVlcPlayer player;
    QVERIFY(player.GetPlayerHandle());
    QStringList log;
    recordAllHandlers(player, &log);
    std::thread::id seenOn;
    TVlcPlayer* seenData = nullptr;
    int seenType = 0;
    int postedBefore = -1;
    // This handler is called directly inside the callback, on the engine's thread. Its plain
    // variables need no lock because the test reads them only after join(). A postedBefore of -1
    // would mean that it never ran, and 0 that no GUI handler had run before it.
    player.SetOnMediaPlayerEvent([&](const libvlc_event_t* p_event, TVlcPlayer* data) {
        seenOn = std::this_thread::get_id();
        seenData = data;
        seenType = p_event->type;
        // The report is posted only after this handler has returned.
        postedBefore = int(log.size());
    });
    libvlc_event_t event {};
    event.type = libvlc_MediaPlayerPlaying;
    std::thread::id engineThread;
    const TRegistration registration = lastRegistration();
    // Starts its own thread instead of using reportFromEngineThread because the id of the
    // reporting thread is needed for the comparison.
    std::thread engine([&] {
        engineThread = std::this_thread::get_id();
        registration.callback(&event, registration.data);
    });
    engine.join();
    QCOMPARE(seenOn, engineThread);
    QVERIFY(seenOn != std::this_thread::get_id());
    QCOMPARE(seenData, &player);
    QCOMPARE(seenType, int(libvlc_MediaPlayerPlaying));
    QCOMPARE(postedBefore, 0);
    QCoreApplication::sendPostedEvents(&player);
    QCOMPARE(log, QStringList({"Playing"}));
}

void TVlcPlayerCallsTest::reportsOutsideTheTableAndWithoutDataPostNothing()
{
    TVlcPlayer player;
    QVERIFY(player.GetPlayerHandle());
    QStringList log;
    recordAllHandlers(player, &log);
    const TRegistration registration = lastRegistration();
    // These types are handed straight to the callback, although the control never attached them.
    // It has to drop a type it does not know and must not post a report without a handler.
    for (const int type : {int(libvlc_MediaPlayerESAdded), int(libvlc_MediaPlayerESDeleted),
                           int(libvlc_MediaPlayerESSelected), int(libvlc_MediaPlayerAudioDevice),
                           int(libvlc_MediaStateChanged)}) {
        libvlc_event_t event {};
        event.type = type;
        reportFromEngineThread(registration, event);
    }
    libvlc_event_t playing {};
    playing.type = libvlc_MediaPlayerPlaying;
    // The callback is given no control to report to. It has to return before it uses the pointer,
    // otherwise the test crashes here.
    reportFromEngineThread({registration.callback, nullptr}, playing);
    QCoreApplication::sendPostedEvents(&player);
    QCOMPARE(log, QStringList());
}

void TVlcPlayerCallsTest::reportAfterDisablePostsNothing()
{
    TVlcPlayer player;
    QVERIFY(player.GetPlayerHandle());
    QStringList log;
    recordAllHandlers(player, &log);
    bool engineHandlerRan = false;
    player.SetOnMediaPlayerEvent([&](const libvlc_event_t*, TVlcPlayer*) { engineHandlerRan = true; });
    // Keeps the callback and its data beyond the detach. Calling them afterwards plays the part of
    // an engine thread that had already entered the callback, so the control itself has to refuse
    // the report, on the engine's thread as well as for the GUI thread.
    const TRegistration registration = lastRegistration();
    player.EventsDisable();
    // A report the engine was already delivering when the events were detached.
    libvlc_event_t event {};
    event.type = libvlc_MediaPlayerPlaying;
    reportFromEngineThread(registration, event);
    QCoreApplication::sendPostedEvents(&player);
    QVERIFY(!engineHandlerRan);
    QCOMPARE(log, QStringList());
}

// A report the engine made about the media before the current one reaches no
// handler: one still on its way when the new media was played, and one made
// while the engine stops the media before; the new media's reports do.
void TVlcPlayerCallsTest::reportsAboutAnEarlierMediaAreDropped_data()
{
    QTest::addColumn<bool>("whileTheEngineStops");
    QTest::newRow("on its way") << false;
    QTest::newRow("while the engine stops it") << true;
}

void TVlcPlayerCallsTest::reportsAboutAnEarlierMediaAreDropped()
{
    QFETCH(bool, whileTheEngineStops);
    TPlacedPlayer p;
    QStringList log;
    recordAllHandlers(*p.player, &log);
    p.player->Play(QStringLiteral("/nowhere/first.avi"));
    QTRY_VERIFY_WITH_TIMEOUT(!p.player->IsEngineBusy(), 10000);
    libvlc_event_t playing {};
    playing.type = libvlc_MediaPlayerPlaying;
    libvlc_event_t ended {};
    ended.type = libvlc_MediaPlayerEndReached;
    // Both reports are sent because a late end would do the most harm: it would look as if the new
    // media had finished. The registration is looked up for each report, since Play attaches the
    // events again.
    const auto reportEarlier = [&] {
        reportFromEngineThread(lastRegistration(), playing);
        reportFromEngineThread(lastRegistration(), ended);
    };
    // The reports are only queued here. No events are handled before the next Play, so they are
    // still waiting when the media changes.
    if (!whileTheEngineStops)
        reportEarlier();

    FakeLibVlc::holdStop(Fake, whileTheEngineStops);
    p.player->Play(QStringLiteral("/nowhere/second.avi"));
    if (whileTheEngineStops) {
        // Once the stop is held, the second media has been chosen while the engine still has the
        // first. What is reported now must count as the first one's, even though Play has already
        // returned.
        QTRY_VERIFY_WITH_TIMEOUT(FakeLibVlc::stopHeld(Fake), 10000);
        reportEarlier();
        FakeLibVlc::holdStop(Fake, false);
    }
    QTRY_VERIFY_WITH_TIMEOUT(!p.player->IsEngineBusy(), 10000);
    QCoreApplication::sendPostedEvents(p.player.get());
    QCOMPARE(log, QStringList());

    // The counterpart to the empty log: the same kind of report, made after the new media was
    // started, gets through. The control therefore tells the two apart and does not simply ignore
    // everything after a Play.
    reportFromEngineThread(lastRegistration(), playing);
    QCoreApplication::sendPostedEvents(p.player.get());
    QCOMPARE(log, QStringList({QStringLiteral("Playing")}));
}

// libvlc's stop waits while the media it stops is still being opened. Play
// returns meanwhile; until the engine has started the new media the control
// reports it as being opened, and what it is told goes to the engine after
// the start, in order.
void TVlcPlayerCallsTest::playWhileTheEngineStops()
{
    QTemporaryDir dir;
    const QString video = dir.filePath(QStringLiteral("first.avi"));
    QVERIFY(TestMedia::makeVideo(video, TestMedia::numberedFrames(10, 25)));
    TPlacedPlayer p;
    QStringList log;
    recordAllHandlers(*p.player, &log);
    p.player->EventsEnable();
    FakeLibVlc::holdStop(Fake, true);
    p.player->Play(video);
    // The wait has to run the GUI thread's events. For a file that can be shown, the engine's stop
    // begins only after the window has displayed the first frame.
    QVERIFY2(QTest::qWaitFor([] { return FakeLibVlc::stopHeld(Fake); }, 10000),
             "Play returned only once the engine had stopped");
    QVERIFY(p.player->IsEngineBusy());
    QCOMPARE(p.player->GetState(), vlcPlayer_Opening);
    QVERIFY(!p.player->HasVout());
    // The first frame, shown meanwhile, is saved and reported as the new
    // media's.
    const QString still = dir.filePath(QStringLiteral("still.png"));
    QVERIFY(p.player->Snapshot(still));
    QTRY_VERIFY_WITH_TIMEOUT(log.contains(QStringLiteral("SnapshotTaken ") + still), 10000);
    QCOMPARE(TestMedia::frameNumberOf(QImage(still)), 0);
    p.player->Pause();
    // The control answers from what it was told, since the engine has not started yet and could
    // not report a pause.
    QVERIFY(p.player->IsPause());
    QVERIFY(!p.player->IsPlay());
    p.player->SetAudioVolume(0);
    p.player->SetAudioMute(true);
    QCOMPARE(callsOf({"libvlc_media_player_play", "libvlc_audio_set_volume", "libvlc_audio_set_mute"}),
             QStringList());

    FakeLibVlc::holdStop(Fake, false);
    QTRY_VERIFY_WITH_TIMEOUT(!p.player->IsEngineBusy(), 10000);
    // The expression removes everything from the first blank on, which leaves the bare names.
    // Volume and mute follow the start, in the order in which the test gave them. Sent earlier
    // they would have gone to an engine that was still stopping the media before.
    QCOMPARE(callsOf({"libvlc_media_player_stop", "libvlc_media_player_set_media", "libvlc_media_player_play",
                      "libvlc_audio_set_volume", "libvlc_audio_set_mute"})
                 .replaceInStrings(QRegularExpression(QStringLiteral(" .*")), QString()),
             QStringList({"libvlc_media_player_stop", "libvlc_media_player_set_media", "libvlc_media_player_play",
                          "libvlc_audio_set_volume", "libvlc_audio_set_mute"}));
}

// The engine's stop and start would compete with the first frame's decoding
// and drawing: the engine is given the file only once the window has shown
// that frame, which needs the GUI thread.
void TVlcPlayerCallsTest::engineStartsOnceTheFirstPictureShows()
{
    QTemporaryDir dir;
    const QString video = dir.filePath(QStringLiteral("first.avi"));
    QVERIFY(TestMedia::makeVideo(video, TestMedia::numberedFrames(10, 25)));
    TPlacedPlayer p;
    FakeLibVlc::clearCalls(Fake);
    p.player->Play(video);
    // Without running the GUI thread's events: FFmpeg has the first frame
    // once a snapshot of it is saved, and the engine's thread has paused
    // the media before and waits.
    const QString still = dir.filePath(QStringLiteral("still.png"));
    QVERIFY(p.player->Snapshot(still));
    QCOMPARE(TestMedia::frameNumberOf(QImage(still)), 0);
    QDeadlineTimer limit(10000);
    // Sleeps instead of using QTRY, which would run events and let the window show the frame.
    // Either call ends the loop, so a stop that comes too early is caught by the comparison. If
    // neither comes within ten seconds, the list is empty and the comparison fails as well.
    while (callsOf({"libvlc_media_player_set_pause", "libvlc_media_player_stop"}).isEmpty() && !limit.hasExpired())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    QCOMPARE(callsOf({"libvlc_media_player_set_pause", "libvlc_media_player_stop", "libvlc_media_player_set_media",
                      "libvlc_media_player_play"}),
             QStringList({"libvlc_media_player_set_pause 1"}));

    // This wait does run the events: the frame is shown, and the engine's thread goes on to stop,
    // set the media and play.
    QTRY_VERIFY_WITH_TIMEOUT(!p.player->IsEngineBusy(), 10000);
    QVERIFY(p.player->IsRestShown());
    QCOMPARE(callsOf({"libvlc_media_player_set_pause", "libvlc_media_player_stop", "libvlc_media_player_set_media",
                      "libvlc_media_player_play"})
                 .replaceInStrings(QRegularExpression(QStringLiteral(" .*")), QString()),
             QStringList({"libvlc_media_player_set_pause", "libvlc_media_player_stop", "libvlc_media_player_set_media",
                          "libvlc_media_player_play"}));
}

// Files chosen one after another while the engine is still stopping: each
// stops what the engine holds, only the last is started.
void TVlcPlayerCallsTest::quickPlaysStartOnlyTheLast()
{
    TPlacedPlayer p;
    FakeLibVlc::holdStop(Fake, true);
    p.player->Play(QStringLiteral("/nowhere/first.avi"));
    QVERIFY(QTest::qWaitFor([] { return FakeLibVlc::stopHeld(Fake); }, 10000));
    // Both calls come while the engine's thread is still held in the stop for the first file. When
    // it is let go, the first and second file are already outdated and must be neither set nor
    // started.
    p.player->Play(QStringLiteral("/nowhere/second.avi"));
    p.player->Play(QStringLiteral("/nowhere/third.avi"));
    FakeLibVlc::holdStop(Fake, false);
    QTRY_VERIFY_WITH_TIMEOUT(!p.player->IsEngineBusy(), 10000);
    QCOMPARE(callsOf({"libvlc_media_player_stop", "libvlc_media_player_set_media", "libvlc_media_player_play"})
                 .replaceInStrings(QRegularExpression(QStringLiteral(" .*")), QString()),
             QStringList({"libvlc_media_player_stop", "libvlc_media_player_stop", "libvlc_media_player_stop",
                          "libvlc_media_player_set_media", "libvlc_media_player_play"}));
}

void TVlcPlayerCallsTest::disableWhileTheEngineReports()
{
    TVlcPlayer player;
    QVERIFY(player.GetPlayerHandle());
    int handled = 0;
    player.OnMediaPlayerTimeChanged = [&](QObject*, qint64) { ++handled; };
    // Counted on the engine's thread and read on the GUI thread, hence atomic. The plain handled
    // needs no such care, because its handler runs only when the GUI thread delivers posted
    // events.
    std::atomic<int> engineHandled {0};
    std::atomic<int> reports {0};
    std::atomic<bool> stop {false};
    const TRegistration registration = lastRegistration();
    QVERIFY(registration.callback);

    // The engine reports without pause while the GUI thread replaces the
    // engine-thread handler and finally detaches.
    std::thread engine([&] {
        libvlc_event_t event {};
        event.type = libvlc_MediaPlayerTimeChanged;
        while (!stop) {
            event.u.media_player_time_changed.new_time = reports;
            registration.callback(&event, registration.data);
            ++reports;
        }
    });
    // Counts from the number reached at the time of the call: with 500 reports made, waiting for
    // 10 more ends at 510. It does not run the event loop, so nothing posted is delivered
    // meanwhile, and it gives up after ten seconds.
    const auto waitForReports = [&](int more) {
        const int target = reports + more;
        QDeadlineTimer deadline(10000);
        while (reports < target && !deadline.hasExpired())
            std::this_thread::yield();
        return reports >= target;
    };
    // Each round replaces the handler while the other thread may be calling the one before.
    // Waiting for ten reports makes it likely that the two overlap and ensures that the new
    // handler is used before the next exchange.
    for (int i = 0; i < 20; ++i) {
        player.SetOnMediaPlayerEvent([&engineHandled](const libvlc_event_t*, TVlcPlayer*) { ++engineHandled; });
        QVERIFY(waitForReports(10));
        QCoreApplication::sendPostedEvents(&player);
    }
    player.EventsDisable();
    // What was posted before the detach returned is still handled; after it
    // nothing runs and nothing is posted.
    QCoreApplication::sendPostedEvents(&player);
    const int handledAtDisable = handled;
    const int engineHandledAtDisable = engineHandled;
    // The thread goes on calling the callback with the old registration. A thousand further
    // reports must leave both counters where they were when the events were disabled.
    QVERIFY(waitForReports(1000));
    stop = true;
    engine.join();
    QCoreApplication::sendPostedEvents(&player);
    QCOMPARE(handled, handledAtDisable);
    QCOMPARE(int(engineHandled), engineHandledAtDisable);
    // Without these two checks the test would also pass if no report had ever been handled.
    QVERIFY(handled > 0);
    QVERIFY(engineHandledAtDisable > 0);
}

void TVlcPlayerCallsTest::snapshotNameIsCopied()
{
    TVlcPlayer player;
    QVERIFY(player.GetPlayerHandle());
    QStringList log;
    recordAllHandlers(player, &log);
    // The engine's text is valid only while its callback runs.
    QByteArray name("/tmp/still_0001.png");
    libvlc_event_t event {};
    event.type = libvlc_MediaPlayerSnapshotTaken;
    event.u.media_player_snapshot_taken.psz_filename = name.data();
    reportFromEngineThread(lastRegistration(), event);
    // Overwrites the text between the callback and the delivery of the report. A control that had
    // kept the pointer would now log a row of x instead of the path.
    name.fill('x');
    QCoreApplication::sendPostedEvents(&player);
    QCOMPARE(log, QStringList({"SnapshotTaken /tmp/still_0001.png"}));
}

void TVlcPlayerCallsTest::discardedMediaReportReleasesItsReference()
{
    // The fake hands out one block for every object; any address serves as a media.
    alignas(std::max_align_t) static unsigned char mediaBlock[64];
    auto* media = reinterpret_cast<libvlc_media_t*>(mediaBlock);
    // callsOf leaves out the first argument, which for retain and release is the media itself. The
    // address is therefore compared separately, with the arguments as the fake recorded them.
    const QString mediaText = QString::asprintf("%p", static_cast<void*>(media));
    libvlc_event_t event {};
    event.type = libvlc_MediaPlayerMediaChanged;
    event.u.media_player_media_changed.new_media = media;

    // Handled: the handler reads the location, then the reference goes.
    auto player = std::make_unique<TVlcPlayer>();
    QVERIFY(player->GetPlayerHandle());
    QStringList log;
    recordAllHandlers(*player, &log);
    const TRegistration registration = lastRegistration();
    QVERIFY(registration.callback);
    FakeLibVlc::clearCalls(Fake);
    reportFromEngineThread(registration, event);
    // The reference is taken inside the callback, on the engine's thread, because the media might
    // be gone by the time the GUI thread handles the report. There is no release yet: the queued
    // report holds the reference.
    QCOMPARE(callsOf({"libvlc_media_retain", "libvlc_media_release"}), QStringList({"libvlc_media_retain"}));
    QCOMPARE(FakeLibVlc::callsOf(Fake, QStringLiteral("libvlc_media_retain")).first().arguments,
             QStringList({mediaText}));
    QCoreApplication::sendPostedEvents(player.get());
    QCOMPARE(log, QStringList({"MediaChanged "}));
    // The location has to be read before the release, since the reference taken in the callback is
    // what keeps the media alive for the handler.
    QCOMPARE(callsOf({"libvlc_media_retain", "libvlc_media_get_mrl", "libvlc_media_release"}),
             QStringList({"libvlc_media_retain", "libvlc_media_get_mrl", "libvlc_media_release"}));

    // Discarded unhandled with the control: the reference goes all the same.
    FakeLibVlc::clearCalls(Fake);
    reportFromEngineThread(registration, event);
    // The report is still queued. Qt deletes the events posted to an object along with that
    // object, so the release has to come from the destruction of the report and not from its
    // handling.
    player.reset();
    QCOMPARE(log, QStringList({"MediaChanged "}));
    QCOMPARE(FakeLibVlc::callsOf(Fake, QStringLiteral("libvlc_media_retain")).size(), 1);
    const QList<FakeLibVlc::Call> releases = FakeLibVlc::callsOf(Fake, QStringLiteral("libvlc_media_release"));
    // Exactly one release for the one retain: none would leak the media, and two would take away a
    // reference that belongs to someone else.
    QCOMPARE(releases.size(), 1);
    QCOMPARE(releases.first().arguments, QStringList({mediaText}));
}

QTEST_MAIN(TVlcPlayerCallsTest)
#include "TVlcPlayerCallsTest.moc"
