// What the player's track, equalizer, output, teletext, logo and marquee
// operations hand to libvlc, read back call by call from a recording fake
// libvlc.so.5. The fake answers neutrally: nothing is playing, every list it
// returns is one blank entry, and every object it creates is the same block.
#include <QtTest>

#include <functional>
#include <memory>

#include "FakeLibVlc.h"
#include "engine/TVlcPlayer.h"
#include "engine/VlcLoader.h"

namespace {

// Names the one recording that the helpers and tests below share: the fake library is loaded from
// its directory, and its calls are read and cleared under the same name. A call left over from one
// test would show up in the next, so the recording is cleared before each test function and data
// row.
const QString Fake = QStringLiteral("fakevlc_player_tracks");

using TPlayerOperation = std::function<void(TVlcPlayer&)>;

// The recorded calls, one text each: the entry point's name and its
// arguments, a first argument that is the player's engine player written as
// "mp". (The fake hands out one block for every object, so an equalizer or
// an instance as first argument reads "mp" as well.)
QStringList recordedCalls(TVlcPlayer& player)
{
    // The calls are copied before the handle is asked for. GetPlayerHandle starts the engine
    // player if there is none yet, and the calls made for that would otherwise end up in the
    // result.
    const QList<FakeLibVlc::Call> calls = FakeLibVlc::calls(Fake);
    // The recording holds arguments as text, so the pointer is formatted the same way and compared
    // as a string.
    const QString handle = QString::asprintf("%p", static_cast<void*>(player.GetPlayerHandle()));
    QStringList result;
    for (const FakeLibVlc::Call& call : calls) {
        QStringList arguments = call.arguments;
        // first() must not be called on an empty list, and a call without arguments has one.
        if (!arguments.isEmpty() && arguments.first() == handle)
            arguments.first() = QStringLiteral("mp");
        // Name and arguments are joined by single blanks without quoting, as in
        // "libvlc_audio_set_track mp 2". An empty last argument therefore leaves a trailing blank,
        // which some expectations below rely on.
        result.append((QStringList {call.name} + arguments).join(QLatin1Char(' ')));
    }
    return result;
}

// Keeps order and repetitions, so a result can be tested for being empty, searched, or counted for
// one entry point.
QStringList names(const QList<FakeLibVlc::Call>& calls)
{
    QStringList result;
    for (const FakeLibVlc::Call& call : calls)
        result.append(call.name);
    return result;
}

// A player whose engine player exists; the calls made so far are forgotten.
std::unique_ptr<TVlcPlayer> playerWithEngine()
{
    // The constructor alone starts no engine player; the GetPlayerHandle call on the next line
    // does. Tests that need the state before that construct a TVlcPlayer directly instead of
    // calling this helper.
    auto player = std::make_unique<TVlcPlayer>();
    if (player->GetPlayerHandle())
        FakeLibVlc::clearCalls(Fake);
    // If no handle came back, the recording was not cleared, and the calls of the failed start
    // remain visible to the test's comparison.
    return player;
}

} // namespace

// Lets the operations travel through QtTest's data columns, where addColumn and QFETCH need a
// registered metatype. The macro has to stand at global scope, outside the unnamed namespace, and
// before the first use of the type in a column.
Q_DECLARE_METATYPE(TPlayerOperation)

class TVlcPlayerTracksCallsTest : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs this once before all other tests, and init before each test function and again
    // for each of its data rows.
    void initTestCase();
    void init();

    // QtTest pairs a test with its table by name: the slot with the _data suffix fills the rows,
    // and the slot without it runs once per row. Renaming one of them means renaming both.
    void withoutEnginePlayerNothingIsCalled_data();
    void withoutEnginePlayerNothingIsCalled();
    void descriptionListsAreReleased_data();
    void descriptionListsAreReleased();
    void idsPassedOn_data();
    void idsPassedOn();
    void namelessEntries();

    void presetQueriesStartNoInstance();
    void startOptionsAfterTheEqualizerReachTheEngine_data();
    void startOptionsAfterTheEqualizerReachTheEngine();
    void equalizerRemoved_data();
    void equalizerRemoved();
    void equalizerFromPreset();
    void equalizerCreatedBeforeTheEngine();

    void audioOutputs();
    void teletextNotPlaying();

    void marqueeShowText_data();
    void marqueeShowText();
    void marqueeAtPositionCode();
    void marqueeTextAndHide();
    void logoSetFiles_data();
    void logoSetFiles();
    void logoShowFiles();
    void logoHide();
};

// Points the loader at the fake's directory before any player exists. If the check fails, QtTest
// runs none of the test functions, so nothing is tested against a library that did not load.
void TVlcPlayerTracksCallsTest::initTestCase()
{
    LibVlcLoad(FakeLibVlc::dir(Fake));
    QVERIFY2(LibVlcLastError().isEmpty(), qPrintable(LibVlcLastError()));
}

void TVlcPlayerTracksCallsTest::init()
{
    // Also drops what the previous row's player recorded after that row's last check, up to and
    // including its destruction.
    FakeLibVlc::clearCalls(Fake);
}

// Each row is one operation on a player whose engine player was never started. Rows that read a
// value also check the neutral answer: empty lists and names, -1 for counts and ids, 0 for
// positions, false for teletext.
void TVlcPlayerTracksCallsTest::withoutEnginePlayerNothingIsCalled_data()
{
    using Op = TPlayerOperation;
    QTest::addColumn<TPlayerOperation>("operation");
    // A failing QVERIFY or QCOMPARE returns from the lambda only. The failure is still recorded
    // for the row, while the test function goes on to its own check of the calls.
    QTest::newRow("audio track list") << Op([](TVlcPlayer& p) { QVERIFY(p.GetAudioTrackList().isEmpty()); });
    QTest::newRow("audio track count") << Op([](TVlcPlayer& p) { QCOMPARE(p.GetAudioTrackCount(), -1); });
    QTest::newRow("audio track id") << Op([](TVlcPlayer& p) { QCOMPARE(p.GetAudioTrackId(), -1); });
    // The id is 2 because the player drops an audio id of -1 even when it has an engine player,
    // see idsPassedOn_data. With -1 this row would pass for the wrong reason.
    QTest::newRow("audio track by id") << Op([](TVlcPlayer& p) { p.SetAudioTrackById(2); });
    // Position 0 does not tell "no player" from "first entry": namelessEntries gets 0 as well, for
    // an entry that was found. Count and id answer -1 here and are unambiguous.
    QTest::newRow("audio track position") << Op([](TVlcPlayer& p) { QCOMPARE(p.GetAudioTrackNo(), 0); });
    QTest::newRow("audio track by position") << Op([](TVlcPlayer& p) { p.SetAudioTrackByNo(0); });
    // QString's comparison treats a null and an empty string as equal, so the name rows accept
    // either of them.
    QTest::newRow("audio name by id") << Op([](TVlcPlayer& p) { QCOMPARE(p.GetAudioTrackDescriptionById(0), QString()); });
    QTest::newRow("audio name by position") << Op([](TVlcPlayer& p) { QCOMPARE(p.GetAudioTrackDescriptionByNo(0), QString()); });
    QTest::newRow("subtitle list") << Op([](TVlcPlayer& p) { QVERIFY(p.GetVideoSubtitleList().isEmpty()); });
    QTest::newRow("subtitle count") << Op([](TVlcPlayer& p) { QCOMPARE(p.GetVideoSubtitleCount(), -1); });
    QTest::newRow("subtitle id") << Op([](TVlcPlayer& p) { QCOMPARE(p.GetVideoSubtitleId(), -1); });
    // With an engine player -1 is handed on for subtitles, so an empty recording here comes from
    // the missing player and not from the id being filtered.
    QTest::newRow("subtitle by id") << Op([](TVlcPlayer& p) { p.SetVideoSubtitleById(-1); });
    QTest::newRow("subtitle position") << Op([](TVlcPlayer& p) { QCOMPARE(p.GetVideoSubtitleNo(), 0); });
    QTest::newRow("subtitle by position") << Op([](TVlcPlayer& p) { p.SetVideoSubtitleByNo(0); });
    QTest::newRow("subtitle name by id") << Op([](TVlcPlayer& p) { QCOMPARE(p.GetVideoSubtitleDescriptionById(0), QString()); });
    QTest::newRow("subtitle name") << Op([](TVlcPlayer& p) { QCOMPARE(p.GetVideoSubtitleDescriptionByNo(0), QString()); });
    QTest::newRow("subtitle file") << Op([](TVlcPlayer& p) { p.SetVideoSubtitleFile(QStringLiteral("/tmp/a.srt")); });
    QTest::newRow("title list") << Op([](TVlcPlayer& p) { QVERIFY(p.GetVideoTitleList().isEmpty()); });
    QTest::newRow("title count") << Op([](TVlcPlayer& p) { QCOMPARE(p.GetVideoTitleCount(), -1); });
    QTest::newRow("title id") << Op([](TVlcPlayer& p) { QCOMPARE(p.GetVideoTitleId(), -1); });
    QTest::newRow("title by id") << Op([](TVlcPlayer& p) { p.SetVideoTitleById(1); });
    QTest::newRow("title position") << Op([](TVlcPlayer& p) { QCOMPARE(p.GetVideoTitleNo(), 0); });
    QTest::newRow("title by position") << Op([](TVlcPlayer& p) { p.SetVideoTitleByNo(0); });
    QTest::newRow("title name by id") << Op([](TVlcPlayer& p) { QCOMPARE(p.GetVideoTitleDescriptionById(0), QString()); });
    QTest::newRow("title name by position") << Op([](TVlcPlayer& p) { QCOMPARE(p.GetVideoTitleDescriptionByNo(0), QString()); });
    QTest::newRow("chapter") << Op([](TVlcPlayer& p) { QCOMPARE(p.GetVideoChapter(), -1); });
    QTest::newRow("chapter count") << Op([](TVlcPlayer& p) { QCOMPARE(p.GetVideoChapterCount(), -1); });
    QTest::newRow("chapter count of a title") << Op([](TVlcPlayer& p) { QCOMPARE(p.GetVideoChapterCountByTitleId(0), -1); });
    QTest::newRow("set chapter") << Op([](TVlcPlayer& p) { p.SetVideoChapter(2); });
    QTest::newRow("teletext page") << Op([](TVlcPlayer& p) { p.SetTeleText(100); });
    QTest::newRow("teletext page read") << Op([](TVlcPlayer& p) { QCOMPARE(p.GetTeleText(), -1); });
    QTest::newRow("show teletext") << Op([](TVlcPlayer& p) { QVERIFY(!p.ShowTeleText()); });
    QTest::newRow("hide teletext") << Op([](TVlcPlayer& p) { QVERIFY(!p.HideTeleText()); });
    // The request is made first and the state read afterwards: asking for teletext without an
    // engine player must not be remembered as if it were shown.
    QTest::newRow("view teletext") << Op([](TVlcPlayer& p) { p.SetViewTeletext(true); QVERIFY(!p.ViewTeletext()); });
    QTest::newRow("logo file") << Op([](TVlcPlayer& p) { p.LogoSetFile(QStringLiteral("a.png")); });
    QTest::newRow("logo files") << Op([](TVlcPlayer& p) { p.LogoSetFiles({QStringLiteral("a.png")}, 100, true); });
    QTest::newRow("logo x and y") << Op([](TVlcPlayer& p) { p.LogoSetPosition(1, 2); });
    // One argument is a position code, two are x and y. The two forms end in different libvlc
    // options, so both have a row here, and likewise for showing a logo and for the marquee.
    QTest::newRow("logo position code") << Op([](TVlcPlayer& p) { p.LogoSetPosition(qint8(5)); });
    QTest::newRow("logo opacity") << Op([](TVlcPlayer& p) { p.LogoSetOpacity(128); });
    QTest::newRow("logo delay") << Op([](TVlcPlayer& p) { p.LogoSetDelay(100); });
    QTest::newRow("logo repeat") << Op([](TVlcPlayer& p) { p.LogoSetRepeat(true); });
    QTest::newRow("logo enable") << Op([](TVlcPlayer& p) { p.LogoSetEnable(true); });
    QTest::newRow("logo show file") << Op([](TVlcPlayer& p) { p.LogoShowFile(QStringLiteral("a.png"), 0, 0, 255); });
    QTest::newRow("logo show file at code") << Op([](TVlcPlayer& p) { p.LogoShowFile(QStringLiteral("a.png"), qint8(5), 255); });
    QTest::newRow("logo") << Op([](TVlcPlayer& p) { p.LogoShowFiles({QStringLiteral("a.png")}, 0, 0, 255, 100, true); });
    QTest::newRow("logo at code") << Op([](TVlcPlayer& p) { p.LogoShowFiles({QStringLiteral("a.png")}, qint8(5), 255, 100, true); });
    QTest::newRow("logo hide") << Op([](TVlcPlayer& p) { p.LogoHide(); });
    QTest::newRow("marquee text") << Op([](TVlcPlayer& p) { p.MarqueeSetText(QStringLiteral("x")); });
    QTest::newRow("marquee x and y") << Op([](TVlcPlayer& p) { p.MarqueeSetPosition(1, 2); });
    QTest::newRow("marquee position code") << Op([](TVlcPlayer& p) { p.MarqueeSetPosition(qint8(5)); });
    QTest::newRow("marquee colour") << Op([](TVlcPlayer& p) { p.MarqueeSetColor(0xFF0000); });
    QTest::newRow("marquee font size") << Op([](TVlcPlayer& p) { p.MarqueeSetFontSize(20); });
    QTest::newRow("marquee opacity") << Op([](TVlcPlayer& p) { p.MarqueeSetOpacity(128); });
    QTest::newRow("marquee time-out") << Op([](TVlcPlayer& p) { p.MarqueeSetTimeOut(1000); });
    QTest::newRow("marquee refresh") << Op([](TVlcPlayer& p) { p.MarqueeSetRefresh(1000); });
    QTest::newRow("marquee enable") << Op([](TVlcPlayer& p) { p.MarqueeSetEnable(true); });
    // The text holds %S, which makes MarqueeShowText send an additional refresh interval when
    // there is an engine player. The row covers that derived call as well as the plain settings.
    QTest::newRow("marquee") << Op([](TVlcPlayer& p) { p.MarqueeShowText(QStringLiteral("%S"), 0, 0, 0, 20, 255, 0); });
    QTest::newRow("marquee at code") << Op([](TVlcPlayer& p) { p.MarqueeShowText(QStringLiteral("%S"), qint8(5), 0, 20, 255, 0); });
    QTest::newRow("marquee hide") << Op([](TVlcPlayer& p) { p.MarqueeHide(); });
}

void TVlcPlayerTracksCallsTest::withoutEnginePlayerNothingIsCalled()
{
    QFETCH(TPlayerOperation, operation);
    TVlcPlayer player;
    operation(player);
    // The list has to be completely empty, so neither the constructor nor the operation may touch
    // the library, not even to create an instance. Names are enough for this, and reading them
    // does not start an engine player as recordedCalls would.
    QCOMPARE(names(FakeLibVlc::calls(Fake)), QStringList());
}

// Each row pairs an operation with the libvlc function it has to fetch its description list from.
// Audio, subtitles and titles have separate functions but share one release function.
void TVlcPlayerTracksCallsTest::descriptionListsAreReleased_data()
{
    QTest::addColumn<TPlayerOperation>("operation");
    QTest::addColumn<QString>("describe");
    const QString audio = QStringLiteral("libvlc_audio_get_track_description");
    const QString spu = QStringLiteral("libvlc_video_get_spu_description");
    const QString title = QStringLiteral("libvlc_video_get_title_description");
    QTest::newRow("audio list") << TPlayerOperation([](TVlcPlayer& p) { p.GetAudioTrackList(); }) << audio;
    QTest::newRow("audio position") << TPlayerOperation([](TVlcPlayer& p) { p.GetAudioTrackNo(); }) << audio;
    // Position 5 lies past the fake's single entry. The list must be released on this path too,
    // where no entry fits and no track is set.
    QTest::newRow("audio by position") << TPlayerOperation([](TVlcPlayer& p) { p.SetAudioTrackByNo(5); }) << audio;
    QTest::newRow("audio name by id") << TPlayerOperation([](TVlcPlayer& p) { p.GetAudioTrackDescriptionById(0); }) << audio;
    QTest::newRow("audio name by position") << TPlayerOperation([](TVlcPlayer& p) { p.GetAudioTrackDescriptionByNo(0); }) << audio;
    QTest::newRow("subtitle list") << TPlayerOperation([](TVlcPlayer& p) { p.GetVideoSubtitleList(); }) << spu;
    QTest::newRow("subtitle position") << TPlayerOperation([](TVlcPlayer& p) { p.GetVideoSubtitleNo(); }) << spu;
    // Position 0 is found, so this row covers the opposite path: the list is released although the
    // search ends with a hit.
    QTest::newRow("subtitle by position") << TPlayerOperation([](TVlcPlayer& p) { p.SetVideoSubtitleByNo(0); }) << spu;
    QTest::newRow("subtitle name by id") << TPlayerOperation([](TVlcPlayer& p) { p.GetVideoSubtitleDescriptionById(0); }) << spu;
    QTest::newRow("subtitle name by position") << TPlayerOperation([](TVlcPlayer& p) { p.GetVideoSubtitleDescriptionByNo(0); }) << spu;
    QTest::newRow("title list") << TPlayerOperation([](TVlcPlayer& p) { p.GetVideoTitleList(); }) << title;
    QTest::newRow("title position") << TPlayerOperation([](TVlcPlayer& p) { p.GetVideoTitleNo(); }) << title;
    QTest::newRow("title by position") << TPlayerOperation([](TVlcPlayer& p) { p.SetVideoTitleByNo(0); }) << title;
    QTest::newRow("title name by id") << TPlayerOperation([](TVlcPlayer& p) { p.GetVideoTitleDescriptionById(0); }) << title;
    QTest::newRow("title name by position") << TPlayerOperation([](TVlcPlayer& p) { p.GetVideoTitleDescriptionByNo(0); }) << title;
}

void TVlcPlayerTracksCallsTest::descriptionListsAreReleased()
{
    QFETCH(TPlayerOperation, operation);
    QFETCH(QString, describe);
    const auto player = playerWithEngine();
    operation(*player);
    const QList<FakeLibVlc::Call> calls = FakeLibVlc::calls(Fake);
    // Exactly one fetch is expected, and below exactly one release. A list fetched twice, leaked
    // or released twice would change one of the two counts.
    QCOMPARE(FakeLibVlc::callsOf(Fake, describe).size(), 1);
    const QList<FakeLibVlc::Call> releases
        = FakeLibVlc::callsOf(Fake, QStringLiteral("libvlc_track_description_list_release"));
    QCOMPARE(releases.size(), 1);
    // The list released is the one the engine handed out (the fake's block).
    QVERIFY(releases.first().arguments.first() != QLatin1String("(null)"));
}

// The expected column lists only the setter calls, in the form recordedCalls writes them. An empty
// list means that the player kept the request to itself.
void TVlcPlayerTracksCallsTest::idsPassedOn_data()
{
    QTest::addColumn<TPlayerOperation>("operation");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("audio id -1 is ignored") << TPlayerOperation([](TVlcPlayer& p) { p.SetAudioTrackById(-1); })
                                            << QStringList();
    QTest::newRow("audio id 2") << TPlayerOperation([](TVlcPlayer& p) { p.SetAudioTrackById(2); })
                                << QStringList {"libvlc_audio_set_track mp 2"};
    // Unlike the audio row above, -1 reaches libvlc here. The title and chapter rows show the same
    // with other negative numbers: the player does not check their range.
    QTest::newRow("subtitle id -1 is passed") << TPlayerOperation([](TVlcPlayer& p) { p.SetVideoSubtitleById(-1); })
                                              << QStringList {"libvlc_video_set_spu mp -1"};
    QTest::newRow("title id -5 is passed") << TPlayerOperation([](TVlcPlayer& p) { p.SetVideoTitleById(-5); })
                                           << QStringList {"libvlc_media_player_set_title mp -5"};
    QTest::newRow("chapter -3 is passed") << TPlayerOperation([](TVlcPlayer& p) { p.SetVideoChapter(-3); })
                                          << QStringList {"libvlc_media_player_set_chapter mp -3"};
    QTest::newRow("subtitle file as UTF-8")
        << TPlayerOperation([](TVlcPlayer& p) { p.SetVideoSubtitleFile(QStringLiteral("/tmp/Untertitel ä.srt")); })
        << QStringList {"libvlc_video_set_subtitle_file mp /tmp/Untertitel ä.srt"};
    // The fake lists one entry (id 0): position 0 reaches it, position 1 is past the end.
    QTest::newRow("audio position 0") << TPlayerOperation([](TVlcPlayer& p) { p.SetAudioTrackByNo(0); })
                                      << QStringList {"libvlc_audio_set_track mp 0"};
    // With one entry in the list, position 1 has no id to look up, so no track is set and the
    // current one stays.
    QTest::newRow("audio position past the end") << TPlayerOperation([](TVlcPlayer& p) { p.SetAudioTrackByNo(1); })
                                                 << QStringList();
}

void TVlcPlayerTracksCallsTest::idsPassedOn()
{
    QFETCH(TPlayerOperation, operation);
    QFETCH(QStringList, expected);
    const auto player = playerWithEngine();
    operation(*player);
    QStringList sets;
    for (const QString& call : recordedCalls(*player)) {
        // Setting by position first fetches and releases a description list, and those calls are
        // dropped here. The match needs an underscore on both sides of "set" and covers the whole
        // text, so a row's arguments must not contain "_set_" themselves.
        if (call.contains(QLatin1String("_set_")))
            sets.append(call);
    }
    QCOMPARE(sets, expected);
}

void TVlcPlayerTracksCallsTest::namelessEntries()
{
    // Every description list of the fake holds one entry, id 0, without a name.
    const auto player = playerWithEngine();
    // The list getters leave out an entry without a name, so their size can be smaller than the
    // number of entries the engine reports. A position is therefore not an index into these lists.
    QVERIFY(player->GetAudioTrackList().isEmpty());
    QVERIFY(player->GetVideoSubtitleList().isEmpty());
    QVERIFY(player->GetVideoTitleList().isEmpty());
    // Looking up the name of the nameless entry gives an empty string, the same answer as without
    // an engine player.
    QCOMPARE(player->GetVideoTitleDescriptionByNo(0), QString());
    QCOMPARE(player->GetVideoTitleDescriptionById(0), QString());
    QCOMPARE(player->GetAudioTrackDescriptionByNo(0), QString());
    QCOMPARE(player->GetVideoSubtitleDescriptionById(0), QString());
    // The entry is still there to be found by its id and reached by its position.
    QCOMPARE(player->GetAudioTrackNo(), 0);
    QCOMPARE(player->GetVideoSubtitleNo(), 0);
    QCOMPARE(player->GetVideoTitleNo(), 0);
}

// The equalizer's queries need the library alone: the instance, which fixes
// the start options, is left to the first engine player.
void TVlcPlayerTracksCallsTest::presetQueriesStartNoInstance()
{
    // Built directly and not through playerWithEngine, which would create the instance whose
    // absence is tested.
    TVlcPlayer player;
    // The fake has no presets and no bands.
    QVERIFY(player.EqualizerGetPresetList().isEmpty());
    // QCOMPARE needs the same type on both sides, hence the quint16.
    QCOMPARE(player.EqualizerGetBandCount(), quint16(0));
    const QStringList called = names(FakeLibVlc::calls(Fake));
    QCOMPARE(called.count(QStringLiteral("libvlc_new")), 0);
    // Shows that the empty list above came from asking the library and not from giving up because
    // there was no instance.
    QVERIFY(called.contains(QStringLiteral("libvlc_audio_equalizer_get_preset_count")));
    QVERIFY(!called.contains(QStringLiteral("libvlc_media_player_new")));
}

// A start option set after an equalizer was made and used, but before the
// first engine player, is one the instance is created with.
void TVlcPlayerTracksCallsTest::startOptionsAfterTheEqualizerReachTheEngine_data()
{
    using Op = TPlayerOperation;
    // Each row changes one setting and names the argument that libvlc_new must then receive. The
    // comparison is with whole arguments, so "--vout=dummy" has to be spelled out completely.
    QTest::addColumn<TPlayerOperation>("setting");
    QTest::addColumn<QString>("option");
    QTest::newRow("subtitles off") << Op([](TVlcPlayer& p) { p.SetSpuShow(false); }) << "--no-spu";
    QTest::newRow("on-screen display off") << Op([](TVlcPlayer& p) { p.SetOsdShow(false); }) << "--no-osd";
    QTest::newRow("video on top") << Op([](TVlcPlayer& p) { p.SetVideoOnTop(true); }) << "--video-on-top";
    QTest::newRow("overlay") << Op([](TVlcPlayer& p) { p.SetUseOverlay(true); }) << "--overlay";
    QTest::newRow("snapshot preview") << Op([](TVlcPlayer& p) { p.SetSnapshotPrv(true); }) << "--snapshot-preview";
    QTest::newRow("start options")
        << Op([](TVlcPlayer& p) { p.SetStartOptions({QStringLiteral("--no-video-deco")}); }) << "--no-video-deco";
    QTest::newRow("video output") << Op([](TVlcPlayer& p) { p.SetVideoOutput(voDummy); }) << "--vout=dummy";
    QTest::newRow("audio output") << Op([](TVlcPlayer& p) { p.SetAudioOutput(aoDummy); }) << "--aout=dummy";
}

void TVlcPlayerTracksCallsTest::startOptionsAfterTheEqualizerReachTheEngine()
{
    QFETCH(TPlayerOperation, setting);
    QFETCH(QString, option);
    TVlcPlayer player;
    const std::unique_ptr<TVlcEqualizer> equalizer = player.EqualizerCreate(2);
    QVERIFY(equalizer->GetHandle());
    // Changing a value and reading the presets use the equalizer for real, so the check below
    // covers more than its creation.
    equalizer->SetPreAmp(3.0f);
    player.EqualizerGetPresetList();
    // Checked before the setting is changed. If an instance existed by now, its arguments would be
    // fixed and the option would come too late.
    QCOMPARE(FakeLibVlc::callsOf(Fake, QStringLiteral("libvlc_new")).size(), 0);

    setting(player);
    // This is the first request for the engine player, and it creates the instance. It has to
    // follow the setting.
    QVERIFY(player.GetPlayerHandle());

    const QList<FakeLibVlc::Call> created = FakeLibVlc::callsOf(Fake, QStringLiteral("libvlc_new"));
    // One instance only: with a second one, looking at the first alone could miss the arguments in
    // use.
    QCOMPARE(created.size(), 1);
    QVERIFY2(created.first().arguments.contains(option), qPrintable(created.first().arguments.join(u' ')));
}

// Two ways to ask for no equalizer: 65535, the highest quint16, as the preset number, or a null
// pointer instead of an equalizer. Both must end in the same libvlc call.
void TVlcPlayerTracksCallsTest::equalizerRemoved_data()
{
    QTest::addColumn<TPlayerOperation>("operation");
    QTest::newRow("no preset") << TPlayerOperation([](TVlcPlayer& p) { p.EqualizerSetPreset(65535); });
    QTest::newRow("no equalizer") << TPlayerOperation([](TVlcPlayer& p) { p.EqualizerApply(nullptr); });
}

void TVlcPlayerTracksCallsTest::equalizerRemoved()
{
    QFETCH(TPlayerOperation, operation);
    TVlcPlayer player;
    operation(player);
    // The engine player is started for it.
    QCOMPARE(FakeLibVlc::callsOf(Fake, QStringLiteral("libvlc_media_player_new")).size(), 1);
    const QStringList calls = recordedCalls(player);
    // Removing is a single call with a null equalizer, which the recording writes as "(null)". The
    // check after it makes sure that no equalizer is created just to be thrown away.
    QCOMPARE(calls.filter(QStringLiteral("libvlc_media_player_set_equalizer")),
             QStringList {"libvlc_media_player_set_equalizer mp (null)"});
    QVERIFY(calls.filter(QStringLiteral("libvlc_audio_equalizer_new")).isEmpty());
}

void TVlcPlayerTracksCallsTest::equalizerFromPreset()
{
    const auto player = playerWithEngine();
    player->EqualizerSetPreset(3);
    const QStringList calls = recordedCalls(*player);
    // Catches every recorded call with "equalizer" in its name, so the count of three also
    // excludes any further one. The size is compared first because the lines below index into the
    // list.
    const QStringList equalizerCalls = calls.filter(QStringLiteral("equalizer"));
    QCOMPARE(equalizerCalls.size(), 3);
    QCOMPARE(equalizerCalls[0], QStringLiteral("libvlc_audio_equalizer_new_from_preset 3"));
    QVERIFY(equalizerCalls[1].startsWith(QLatin1String("libvlc_media_player_set_equalizer mp ")));
    // Only a first argument is rewritten to "mp". The equalizer is the second one and keeps its
    // pointer text, although the fake uses the same block for both.
    QVERIFY(!equalizerCalls[1].endsWith(QLatin1String("(null)")));
    // The temporary equalizer is released after the engine player took its settings.
    QVERIFY(equalizerCalls[2].startsWith(QLatin1String("libvlc_audio_equalizer_release ")));
}

void TVlcPlayerTracksCallsTest::equalizerCreatedBeforeTheEngine()
{
    TVlcPlayer player;
    // The test owns the equalizer. Being declared after the player, it is destroyed before it.
    const std::unique_ptr<TVlcEqualizer> equalizer = player.EqualizerCreate(2);
    QCOMPARE(FakeLibVlc::callsOf(Fake, QStringLiteral("libvlc_new")).size(), 0);
    QCOMPARE(equalizer->GetPreset(), quint16(2));

    // Applying starts the engine player, which did not exist when the equalizer was made. The raw
    // pointer is only lent, so the equalizer stays with the test.
    player.EqualizerApply(equalizer.get());
    const QStringList calls = recordedCalls(player);
    QVERIFY(calls.contains(QStringLiteral("libvlc_audio_equalizer_new_from_preset 2")));
    const QStringList applied = calls.filter(QStringLiteral("libvlc_media_player_set_equalizer"));
    QCOMPARE(applied.size(), 1);
    QVERIFY2(!applied.first().endsWith(QLatin1String("(null)")), "the equalizer is applied, not removed");
}

void TVlcPlayerTracksCallsTest::audioOutputs()
{
    TVlcPlayer player;
    // The fake lists one output without a name and one device without an id.
    QCOMPARE(player.GetAudioOutputList(), QStringList {QString()});
    // A device without an id is left out, whereas the nameless output above stays in its list as
    // an empty string.
    QVERIFY(player.GetAudioOutputDeviceList(QStringLiteral("Ausgabe ä")).isEmpty());
    const QList<FakeLibVlc::Call> deviceLists
        = FakeLibVlc::callsOf(Fake, QStringLiteral("libvlc_audio_output_device_list_get"));
    QCOMPARE(deviceLists.size(), 1);
    // The output's name is the last argument and must arrive as UTF-8, which the umlaut makes
    // visible.
    QCOMPARE(deviceLists.first().arguments.last(), QStringLiteral("Ausgabe ä"));
    QCOMPARE(FakeLibVlc::callsOf(Fake, QStringLiteral("libvlc_audio_output_list_release")).size(), 1);
    QCOMPARE(FakeLibVlc::callsOf(Fake, QStringLiteral("libvlc_audio_output_device_list_release")).size(), 1);
    // Both lists so far were read without an engine player. The device enumeration below is the
    // first call here that needs one.
    QCOMPARE(FakeLibVlc::callsOf(Fake, QStringLiteral("libvlc_media_player_new")).size(), 0);

    QVERIFY(player.GetAudioOutputDeviceEnum().isEmpty());
    QCOMPARE(FakeLibVlc::callsOf(Fake, QStringLiteral("libvlc_media_player_new")).size(), 1);
    // The recording has not been cleared since the start of the test, so this counts one release
    // from GetAudioOutputDeviceList and one from the enumeration.
    QCOMPARE(FakeLibVlc::callsOf(Fake, QStringLiteral("libvlc_audio_output_device_list_release")).size(), 2);

    FakeLibVlc::clearCalls(Fake);
    QVERIFY(player.SetAudioOutput(QStringLiteral("pulse")));
    // With two arguments the output is named along with the device. With the device alone, as in
    // the next call, libvlc gets a null output.
    player.SetAudioOutputDevice(QStringLiteral("alsa"), QStringLiteral("hw:0"));
    player.SetAudioOutputDevice(QStringLiteral("Gerät ä"));
    const QStringList calls = recordedCalls(player);
    QCOMPARE(calls.filter(QStringLiteral("libvlc_audio_output_")),
             (QStringList {"libvlc_audio_output_set mp pulse", "libvlc_audio_output_device_set mp alsa hw:0",
                           "libvlc_audio_output_device_set mp (null) Gerät ä"}));
}

void TVlcPlayerTracksCallsTest::teletextNotPlaying()
{
    const auto player = playerWithEngine();
    QVERIFY(!player->ShowTeleText());
    // The fake reports that nothing is playing, so the request has no effect and the state read
    // next stays false. The last two checks show that the engine was asked and that the toggle was
    // not sent.
    player->SetViewTeletext(true);
    QVERIFY(!player->ViewTeletext());
    QVERIFY(FakeLibVlc::callsOf(Fake, QStringLiteral("libvlc_toggle_teletext")).isEmpty());
    QVERIFY(!FakeLibVlc::callsOf(Fake, QStringLiteral("libvlc_media_player_is_playing")).isEmpty());
}

// The refresh column is the interval in milliseconds that the text's time fields call for, with 0
// for none. An hour is 60 * 60 * 1000 = 3600000. With several fields the shortest interval counts,
// so %H with %S gives 1000.
void TVlcPlayerTracksCallsTest::marqueeShowText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("refresh");
    QTest::newRow("no time field") << "Scenora" << 0;
    QTest::newRow("hours") << "%H o'clock" << 3600000;
    QTest::newRow("minutes") << "%M min" << 60000;
    QTest::newRow("hours and seconds: seconds win") << "%H h %S s" << 1000;
    QTest::newRow("all three") << "%H:%M:%S" << 1000;
    QTest::newRow("fields are case-sensitive") << "%h:%m:%s" << 0;
}

void TVlcPlayerTracksCallsTest::marqueeShowText()
{
    QFETCH(QString, text);
    QFETCH(int, refresh);
    const auto player = playerWithEngine();
    player->MarqueeShowText(text, 10, 20, 0xFF8000, 24, 200, 5000);

    // The whole sequence is compared, so order matters and extra calls fail. Colour 0xFF8000 is
    // written in decimal: 255 * 65536 + 128 * 256 = 16744448. Position 10, 20 goes out as options
    // 8 and 9.
    QStringList expected {QStringLiteral("libvlc_video_set_marquee_string mp 1 ") + text,
                          "libvlc_video_set_marquee_int mp 8 10",
                          "libvlc_video_set_marquee_int mp 9 20",
                          "libvlc_video_set_marquee_int mp 2 16744448",
                          "libvlc_video_set_marquee_int mp 3 200",
                          "libvlc_video_set_marquee_int mp 6 24",
                          "libvlc_video_set_marquee_int mp 7 5000",
                          "libvlc_video_set_marquee_int mp 5 0",
                          "libvlc_video_set_marquee_int mp 0 1"};
    // Refresh is option 5 and is sent as 0 before the marquee is enabled. A text with time fields
    // gets a second call after that: "%M min" ends with "mp 5 60000", while "Scenora" ends with
    // the enabling call.
    if (refresh != 0)
        expected.append(QStringLiteral("libvlc_video_set_marquee_int mp 5 %1").arg(refresh));
    QCOMPARE(recordedCalls(*player), expected);
}

void TVlcPlayerTracksCallsTest::marqueeAtPositionCode()
{
    const auto player = playerWithEngine();
    player->MarqueeShowText(QStringLiteral("%M"), qint8(-1), 0xFFFFFF, 18, 255, 0);
    const QStringList calls = recordedCalls(*player);
    // The code replaces x and y: option 4 is sent and options 8 and 9 are not. It is signed, so -1
    // arrives as -1 and not as 255. Searching with "mp" in front matches the option number and not
    // a value.
    QCOMPARE(calls.filter(QStringLiteral("mp 4 ")), QStringList {"libvlc_video_set_marquee_int mp 4 -1"});
    QVERIFY(calls.filter(QStringLiteral("mp 8 ")).isEmpty());
    QVERIFY(calls.filter(QStringLiteral("mp 9 ")).isEmpty());
    QCOMPARE(calls.last(), QStringLiteral("libvlc_video_set_marquee_int mp 5 60000"));
}

void TVlcPlayerTracksCallsTest::marqueeTextAndHide()
{
    const auto player = playerWithEngine();
    player->MarqueeSetText(QStringLiteral("Grüße"));
    // A null QString reaches libvlc as a null pointer, not as an empty text. MarqueeHide ends with
    // the same call, after switching the marquee off and setting its refresh to 0.
    player->MarqueeSetText(QString());
    player->MarqueeHide();
    QCOMPARE(recordedCalls(*player),
             (QStringList {"libvlc_video_set_marquee_string mp 1 Grüße", "libvlc_video_set_marquee_string mp 1 (null)",
                           "libvlc_video_set_marquee_int mp 0 0", "libvlc_video_set_marquee_int mp 5 0",
                           "libvlc_video_set_marquee_string mp 1 (null)"}));
}

// The files become one string with semicolons between them, and loop becomes the repeat value: -1
// for true, 0 for false. No files give an empty string, which the recorded call shows as a
// trailing blank.
void TVlcPlayerTracksCallsTest::logoSetFiles_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("loop");
    QTest::addColumn<QString>("joined");
    QTest::addColumn<int>("repeat");
    QTest::newRow("none: empty name") << QStringList() << true << "" << -1;
    QTest::newRow("one") << QStringList {"/a/logo.png"} << false << "/a/logo.png" << 0;
    QTest::newRow("two, no separator at the end")
        << QStringList {"/a/one.png", "/b/two ä.png"} << true << "/a/one.png;/b/two ä.png" << -1;
}

void TVlcPlayerTracksCallsTest::logoSetFiles()
{
    QFETCH(QStringList, files);
    QFETCH(bool, loop);
    QFETCH(QString, joined);
    QFETCH(int, repeat);
    const auto player = playerWithEngine();
    // Name, delay and repeat are the only calls expected: setting the files neither places nor
    // enables the logo.
    player->LogoSetFiles(files, 750, loop);
    QCOMPARE(recordedCalls(*player),
             (QStringList {QStringLiteral("libvlc_video_set_logo_string mp 1 ") + joined,
                           "libvlc_video_set_logo_int mp 4 750",
                           QStringLiteral("libvlc_video_set_logo_int mp 5 %1").arg(repeat)}));
}

void TVlcPlayerTracksCallsTest::logoShowFiles()
{
    const auto player = playerWithEngine();
    player->LogoShowFiles({QStringLiteral("a.png"), QStringLiteral("b.png")}, 10, 20, 128, 500, false);
    // Delay and repeat, options 4 and 5, are sent twice. The files first go out with 1000 and -1,
    // then the caller's 500 and 0 follow after position and opacity, so the later values are the
    // ones that count. Enabling comes last.
    QCOMPARE(recordedCalls(*player),
             (QStringList {"libvlc_video_set_logo_string mp 1 a.png;b.png", "libvlc_video_set_logo_int mp 4 1000",
                           "libvlc_video_set_logo_int mp 5 -1", "libvlc_video_set_logo_int mp 2 10",
                           "libvlc_video_set_logo_int mp 3 20", "libvlc_video_set_logo_int mp 6 128",
                           "libvlc_video_set_logo_int mp 4 500", "libvlc_video_set_logo_int mp 5 0",
                           "libvlc_video_set_logo_int mp 0 1"}));

    FakeLibVlc::clearCalls(Fake);
    // A single file is shown without any delay or repeat call, and the code goes out as option 7
    // in place of x and y. The null QString arrives as an empty string here, unlike in
    // MarqueeSetText.
    player->LogoShowFile(QString(), qint8(6), 255);
    QCOMPARE(recordedCalls(*player),
             (QStringList {"libvlc_video_set_logo_string mp 1 ", "libvlc_video_set_logo_int mp 7 6",
                           "libvlc_video_set_logo_int mp 6 255", "libvlc_video_set_logo_int mp 0 1"}));
}

void TVlcPlayerTracksCallsTest::logoHide()
{
    const auto player = playerWithEngine();
    player->LogoHide();
    // The name is given as a null pointer here, which the recording tells apart from the empty
    // string that LogoShowFile sends for a null QString.
    QCOMPARE(recordedCalls(*player),
             (QStringList {"libvlc_video_set_logo_int mp 0 1", "libvlc_video_set_logo_string mp 1 (null)"}));
}

// Supplies main() with an application object and runs the slots. The class with Q_OBJECT is
// defined in this source file and not in a header, so the moc output has to be included after it.
QTEST_MAIN(TVlcPlayerTracksCallsTest)
#include "TVlcPlayerTracksCallsTest.moc"
