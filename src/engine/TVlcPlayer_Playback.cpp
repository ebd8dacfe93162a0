#include "engine/TVlcPlayer.h"

#include <QFile>

#include <array>
#include <chrono>
#include <cmath>
#include <thread>

#include "engine/frames/TFrameSource.h"
#include "engine/TVlc.h"
#include "engine/TVlcMedia.h"
#include "engine/VlcLoader.h"
#include "engine/VlcOwners.h"
#include "engine/VlcText.h"
#include "engine/VlcTimeText.h"
#include "services/OrvPath.h"

namespace {

// Host of the video-sharing service whose pages are followed to their stream.
constexpr QLatin1String VideoServiceHost("youtube.com");
constexpr QLatin1String VideoServiceWwwHost("www.youtube.com");
// How long Play waits for a service page to resolve, in ms.
constexpr quint32 VideoServiceTimeout = 10000;
constexpr int PollIntervalMs = 10;
// How long the engine's start waits for a chosen file's first picture to be
// shown: a tenth of that for an HD frame; a file on a slow disk may take
// longer, and the engine then opens it all the same.
constexpr std::chrono::milliseconds FirstPictureHeadStart(2000);

// Every media is decoded in software, as the frames at rest are: hardware
// decoders may give other frames, or fail, on machines the program was not
// tried on. An AVI whose index is missing (a recording cut off) gets one
// built when it is opened, or the engine could neither seek in it nor tell
// its length.
constexpr std::array<const char*, 2> MediaOptions {"avcodec-hw=none", "avi-index=3"};

constexpr std::array<const char*, 8> StateNames {"Nothing Special", "Opening", "Buffering", "Playing",
                                                  "Paused",          "Stopped", "Ended",     "Error"};

void Sleep(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

QString AsciiLower(QString s)
{
    for (QChar& c : s) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
    return s;
}

enum class TSubItemLookup { Found, NoSubItems, NoMedia };

// The location of the first sub-item of the player's media. Every reference
// taken on the way is released again.
TSubItemLookup FirstSubItemMrl(libvlc_media_player_t* p_mi, QString& mrl, QString* mediaMrl)
{
    const TVlcMediaRef media(LibVlcEntries.libvlc_media_player_get_media(p_mi));
    if (!media)
        return TSubItemLookup::NoMedia;
    bool found = false;
    if (const TVlcMediaListRef list {LibVlcEntries.libvlc_media_subitems(media.get())}) {
        const TVlcMediaListLock lock(list.get());
        if (LibVlcEntries.libvlc_media_list_count(list.get()) > 0) {
            if (const TVlcMediaRef item {LibVlcEntries.libvlc_media_list_item_at_index(list.get(), 0)}) {
                mrl = LibVlcTakeString(LibVlcEntries.libvlc_media_get_mrl(item.get()));
                found = true;
            }
        }
    }
    if (!found && mediaMrl)
        *mediaMrl = LibVlcTakeString(LibVlcEntries.libvlc_media_get_mrl(media.get()));
    return found ? TSubItemLookup::Found : TSubItemLookup::NoSubItems;
}

} // namespace

bool TVlcPlayer::IsVideoServicePage(const QString& mrl)
{
    const QString text = AsciiLower(VlcTrimControls(mrl));
    const qsizetype schemeEnd = text.indexOf(QLatin1String("://"));
    if (schemeEnd < 0)
        return false;
    const QStringView scheme = QStringView(text).left(schemeEnd);
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return false;
    const QStringView rest = QStringView(text).mid(schemeEnd + 3);
    const qsizetype slash = rest.indexOf(u'/');
    const QStringView host = slash < 0 ? rest : rest.left(slash);
    return host == VideoServiceHost || host == VideoServiceWwwHost;
}

void TVlcPlayer::Play(const QString& mrl)
{
    if (IsVideoServicePage(mrl))
        PlayYoutube(mrl, VideoServiceTimeout);
    else
        PlayNormal(mrl);
}

void TVlcPlayer::Engine_AllowStart(quint64 AMedia)
{
    {
        std::lock_guard lock(FStartLock);
        FStartAllowed = std::max(FStartAllowed, AMedia);
    }
    FStartAllowedChanged.notify_all();
}

void TVlcPlayer::Engine_AwaitStart(quint64 AMedia)
{
    std::unique_lock lock(FStartLock);
    FStartAllowedChanged.wait_for(lock, FirstPictureHeadStart,
                                  [&] { return FStartAllowed >= AMedia || FMediaCount != AMedia; });
}

void TVlcPlayer::StopAndWait()
{
    LibVlcEntries.libvlc_media_player_stop(p_mi.get());
    while (LibVlcEntries.libvlc_media_player_is_playing(p_mi.get()))
        Sleep(PollIntervalMs);
}

void TVlcPlayer::Prepare(const QString& sPath)
{
    if (!sPath.contains(QLatin1String("://")))
        FFrames->Prepare(sPath);
}

void TVlcPlayer::PlayNormal(const QString& mrl)
{
    if (!parentWidget() && FOwner)
        ShowInParent(FOwner);
    if (!parentWidget())
        return;
    if (!GetPlayerHandle())
        return;
    // The first frame is shown as soon as it is decoded, long before the
    // engine has opened the file and made its video output; it stays until
    // the engine plays past it. The engine stops the media before and starts
    // this one once that frame is on screen (Rest_FrameReady).
    Rest_Leave();
    const bool location = mrl.contains(QLatin1String("://"));
    FFrames->SetFile(location ? QString() : mrl);
    if (!location)
        Rest_At(0, false);
    // Reports still to come about the media before are dropped from here on.
    ++FMediaCount;
    // A start of the media before that still waits is dropped.
    Engine_AllowStart(FMediaCount - 1);
    FMediaPlayed = false;
    FPauseRequested = false;
    FPauseOnPlaying = false;
    FMediaStarting = true;
    FMute = false;
    auto media = std::make_shared<TVlcMedia>(FVLC.get());
    if (location) {
        *media = TVlcMedia(FVLC.get(), mrl);
    } else {
        // Text without a scheme names a local file, also one that is
        // missing. As a location libvlc would try every access module on
        // it, network receivers included, and never finish opening: the
        // player could then not be stopped.
        media->NewPath(mrl);
    }
    media->SetDeinterlaceFilter(FDeinterlaceFilter);
    media->SetDeinterlaceFilterMode(FDeinterlaceMode);
    for (const char* option : MediaOptions)
        media->AddOption(QLatin1String(option));
    FMediaMrl = media->GetMrl();
    const WId window = FPlayerWinCtrl->winId();
    FCommands.Post([this, media = std::move(media), window, location, count = FMediaCount.load()]() mutable {
        // The engine's stop and start take both cores and draw on the
        // display: beside them, the first frame, decoded alone on one core,
        // would reach the screen several times later. The media before
        // stays paused meanwhile, under the new file's first picture.
        if (!location) {
            LibVlcEntries.libvlc_media_player_set_pause(p_mi.get(), 1);
            Engine_AwaitStart(count);
        }
        StopAndWait();
        // The engine reports nothing more about the media before once it
        // has stopped: every report from here on is about the new one.
        FEngineMediaCount = count;
        // Another file chosen meanwhile (a quick run down the list) is
        // started instead: starting this one would only delay it.
        if (count != FMediaCount)
            return;
        // A file with nothing to show is not played; the engine holds no media.
        if (count == FMediaRefused) {
            LibVlcEntries.libvlc_media_player_set_media(p_mi.get(), nullptr);
            FEngineMediaSet = count;
            return;
        }
        // The player takes its own reference; the item's goes with the item.
        LibVlcEntries.libvlc_media_player_set_media(p_mi.get(), media->MD());
        media.reset();
        FEngineMediaSet = count;
        LibVlcSetDisplayWindow(p_mi.get(), window);
        LibVlcEntries.libvlc_media_player_play(p_mi.get());
    });
}

void TVlcPlayer::PlayYoutube(const QString& mrl, quint32 timeout)
{
    PlayNormal(mrl);
    quint32 left = timeout;
    while (left > 0) {
        Sleep(PollIntervalMs);
        left -= std::min<quint32>(left, PollIntervalMs);
        if (GetState() == vlcPlayer_Ended) {
            PlayContinue();
            break;
        }
    }
}

void TVlcPlayer::PlayContinue()
{
    if (!p_mi)
        return;
    QString next;
    if (FirstSubItemMrl(p_mi.get(), next, nullptr) == TSubItemLookup::Found && !next.isEmpty())
        Play(next);
}

QString TVlcPlayer::GetMediaMrl()
{
    if (!p_mi)
        return {};
    if (Engine_Behind())
        return FMediaMrl;
    // libvlc 3 gives every media a sub-item list, empty for a plain file, so
    // an empty list means the media itself is what plays.
    QString subItem;
    QString own;
    if (FirstSubItemMrl(p_mi.get(), subItem, &own) == TSubItemLookup::Found)
        return subItem;
    return own;
}

void TVlcPlayer::Pause()
{
    if (!p_mi)
        return;
    const TVlcPlayerState state = GetState();
    // The engine would ignore it, and play the media once it has opened it.
    if (state != vlcPlayer_Playing && FMediaStarting) {
        FPauseOnPlaying = true;
        return;
    }
    // Asked for again before the engine has carried it out (a step pauses
    // before it seeks), the pause keeps the rest it went to.
    if (state != vlcPlayer_Playing || FPauseRequested)
        return;
    // The frame on screen as the call comes, before the engine moves on; its
    // time is found from its pixels, near the engine's clock.
    const TShownPicture shown = Engine_Picture();
    const qint64 clock = Engine_ClockMs();
    PauseEngine();
    Rest_At(clock, true, shown);
    FEngineAtRest = !FEngineOverlays;
}

void TVlcPlayer::PauseEngine()
{
    // Not libvlc's toggle: judged here, carried out later, it would play an
    // engine that is not playing by then.
    Engine_Run([this] { LibVlcEntries.libvlc_media_player_set_pause(p_mi.get(), 1); });
    FPauseRequested = true;
}

void TVlcPlayer::Resume()
{
    if (!IsPause())
        return;
    Rest_EngineStart();
    // Also a pause the engine has not carried out yet is undone: the engine
    // carries out its commands in order.
    FPauseRequested = false;
    FPauseOnPlaying = false;
    const bool pausePending = GetState() == vlcPlayer_Playing;
    Engine_Run([this] { LibVlcEntries.libvlc_media_player_play(p_mi.get()); });
    // A pause undone before it was carried out may be dropped by the engine,
    // which then reports neither it nor playing on: the rest ends now.
    if (pausePending)
        Rest_PlayOn();
}

bool TVlcPlayer::Stop(int AWaitMs)
{
    if (!p_mi)
        return true;
    Engine_AllowStart(FMediaCount);
    // After the commands before it: a start still queued must not play later.
    FCommands.Post([this] { StopAndWait(); });
    FMediaStarting = false;
    FPauseRequested = false;
    FPauseOnPlaying = false;
    Rest_Leave();
    return FCommands.WaitFor(AWaitMs);
}

bool TVlcPlayer::Finish(int AWaitMs)
{
    QElapsedTimer spent;
    spent.start();
    const bool stopped = Stop(AWaitMs);
    return FFrames->Finish(AWaitMs - int(spent.elapsed())) && stopped;
}

bool TVlcPlayer::IsPlay()
{
    return GetState() == vlcPlayer_Playing && !FPauseRequested && !FPauseOnPlaying;
}

bool TVlcPlayer::IsPause()
{
    const TVlcPlayerState state = GetState();
    return state == vlcPlayer_Paused || (state == vlcPlayer_Playing && FPauseRequested) || FPauseOnPlaying;
}

TVlcPlayerState TVlcPlayer::GetState()
{
    if (!p_mi)
        return vlcPlayer_NothingSpecial;
    if (Engine_Behind())
        return vlcPlayer_Opening;
    const int state = LibVlcEntries.libvlc_media_player_get_state(p_mi.get());
    if (state < vlcPlayer_NothingSpecial || state > vlcPlayer_Error)
        return vlcPlayer_NothingSpecial;
    return static_cast<TVlcPlayerState>(state);
}

QString TVlcPlayer::GetStateName()
{
    if (!p_mi)
        return QStringLiteral("Player not initialised");
    return QLatin1String(StateNames[GetState()]);
}

void TVlcPlayer::NextFrame()
{
    if (!p_mi)
        return;
    Rest_EngineCatchUp();
    Engine_Run([this] { LibVlcEntries.libvlc_media_player_next_frame(p_mi.get()); });
}

void TVlcPlayer::PlayInWindow(QWidget* newWindow)
{
    if (!p_mi)
        return;
    if (newWindow)
        Engine_Run([this, window = newWindow->winId()] { LibVlcSetDisplayWindow(p_mi.get(), window); });
    else
        UpdateDisplayWindow();
}

// ---- Time, position and video -----------------------------------------------

qint64 TVlcPlayer::GetVideoLenInMs()
{
    if (!p_mi)
        return 0;
    // Of a media the engine holds (-1: none, as once it was stopped), the
    // stream's own length, to the end of its last frame, as the file tells
    // FFmpeg: libvlc cuts some files' lengths to whole seconds, and the last
    // frames would be out of the steps' reach.
    const qint64 engine = Engine_LengthMs();
    const qint64 stream = FFrames->LengthMs();
    return engine >= 0 && stream > 0 ? stream : engine;
}

qint64 TVlcPlayer::Engine_LengthMs()
{
    // The engine knows the length once it plays a newly chosen file (-1:
    // it has none); its first frame, and the steps from it, come before that.
    return Engine_Behind() ? 0 : LibVlcEntries.libvlc_media_player_get_length(p_mi.get());
}

qint64 TVlcPlayer::GetVideoPosInMs()
{
    if (!p_mi)
        return 0;
    const qint64 rest = FRestMs;
    if (rest >= 0 && rest != TFrameReader::EndOfVideo)
        return rest;
    if (Engine_Behind())
        return 0;
    return MediaTimeOf(LibVlcEntries.libvlc_media_player_get_time(p_mi.get()));
}

void TVlcPlayer::SetVideoPosInMs(qint64 newPos)
{
    // A time the engine does not know (-1) is no place to go.
    if (!p_mi || newPos < 0)
        return;
    // Also while a pause is still being carried out: sought now, the engine
    // would be played on from the rest itself, and a busy engine's first
    // picture after a seek can be a frame before the one sought.
    if (IsPause())
        Rest_EngineFollow(newPos);
    else
        Engine_Run([this, time = EngineTimeOf(newPos)] { LibVlcEntries.libvlc_media_player_set_time(p_mi.get(), time); });
    // The engine reports time changes only while playing, and at rest its
    // reports are not passed on.
    if (IsPlay())
        return;
    Rest_At(newPos, false);
    if (OnMediaPlayerTimeChanged)
        OnMediaPlayerTimeChanged(this, newPos);
}

void TVlcPlayer::StepFrames(int ACount)
{
    if (!p_mi || FRestMs < 0 || ACount == 0)
        return;
    if (FRestFrameAwaited) {
        FFrameStepsAwaited += ACount;
        return;
    }
    const TFrameReader::TFrame& frame = FRestFrame;
    const int step = ACount > 0 ? 1 : -1;
    const bool atLast = frame.Count > 0 && frame.Index == frame.Count - 1;
    if (frame.IsNull() || (step < 0 && frame.StartMs <= 0) || (step > 0 && atLast))
        return;
    // The next frame starts where this one ends; the one before holds the
    // millisecond before this one's start, whatever its length.
    const qint64 ms = step > 0 ? frame.EndMs : frame.StartMs - 1;
    if (IsPause())
        Rest_EngineFollow(ms);
    else
        Engine_Run([this, time = EngineTimeOf(ms)] { LibVlcEntries.libvlc_media_player_set_time(p_mi.get(), time); });
    // The time is told once the frame, and so its start, is known.
    Rest_At(ms, true);
    FFrameStepsAwaited = ACount - step;
}

void TVlcPlayer::HoldFrameSteps(int ADirection)
{
    FFrameStepsHeld = ADirection > 0 ? 1 : ADirection < 0 ? -1 : 0;
    if (FFrameStepsHeld != 0 && IsRestShown() && FFrameStepsAwaited == 0)
        StepFrames(FFrameStepsHeld);
}

float TVlcPlayer::GetVideoPosInPercent()
{
    if (!p_mi)
        return 0;
    // At rest the engine may not have followed the frame shown yet.
    const qint64 length = GetVideoLenInMs();
    if (FEngineBehindMs >= 0 && length > 0)
        return float(FEngineBehindMs) * 100 / float(length);
    if (Engine_Behind())
        return length > 0 ? float(GetVideoPosInMs()) * 100 / float(length) : 0;
    return LibVlcEntries.libvlc_media_player_get_position(p_mi.get()) * 100;
}

void TVlcPlayer::SetVideoPosInPercent(float newPos)
{
    if (!p_mi)
        return;
    FEngineBehindMs = -1;
    Engine_Run([this, newPos] { LibVlcEntries.libvlc_media_player_set_position(p_mi.get(), newPos / 100); });
    if (GetState() != vlcPlayer_Playing && OnMediaPlayerPositionChanged)
        OnMediaPlayerPositionChanged(this, newPos / 100);
}

QString TVlcPlayer::GetVideoLenStr(const QString& fmt)
{
    return MsToTimeStr(fmt, GetVideoLenInMs());
}

QString TVlcPlayer::GetVideoPosStr(const QString& fmt)
{
    return MsToTimeStr(fmt, GetVideoPosInMs());
}

float TVlcPlayer::GetVideoFps()
{
    return p_mi ? LibVlcEntries.libvlc_media_player_get_fps(p_mi.get()) : -1.0f;
}

int TVlcPlayer::GetVideoWidth()
{
    unsigned width = 0;
    unsigned height = 0;
    return GetVideoDimension(width, height) ? static_cast<int>(width) : 0;
}

int TVlcPlayer::GetVideoHeight()
{
    unsigned width = 0;
    unsigned height = 0;
    return GetVideoDimension(width, height) ? static_cast<int>(height) : 0;
}

bool TVlcPlayer::GetVideoDimension(unsigned& width, unsigned& height)
{
    width = 0;
    height = 0;
    return p_mi && LibVlcEntries.libvlc_video_get_size(p_mi.get(), 0, &width, &height) == 0;
}

float TVlcPlayer::GetVideoScaleInPercent()
{
    return p_mi ? LibVlcEntries.libvlc_video_get_scale(p_mi.get()) * 100 : -1.0f;
}

void TVlcPlayer::SetVideoScaleInPercent(float newScaleInPercent)
{
    if (p_mi)
        LibVlcEntries.libvlc_video_set_scale(p_mi.get(), newScaleInPercent / 100);
}

QString TVlcPlayer::GetVideoAspectRatio()
{
    return p_mi ? LibVlcTakeString(LibVlcEntries.libvlc_video_get_aspect_ratio(p_mi.get())) : QString();
}

void TVlcPlayer::SetVideoAspectRatio(const QString& newAspectRatio)
{
    if (p_mi)
        LibVlcEntries.libvlc_video_set_aspect_ratio(p_mi.get(), newAspectRatio.toLocal8Bit().constData());
}

bool TVlcPlayer::CanPlay()
{
    return p_mi && LibVlcEntries.libvlc_media_player_will_play(p_mi.get()) > 0;
}

bool TVlcPlayer::CanPause()
{
    return p_mi && LibVlcEntries.libvlc_media_player_can_pause(p_mi.get()) > 0;
}

bool TVlcPlayer::CanSeek()
{
    return p_mi && LibVlcEntries.libvlc_media_player_is_seekable(p_mi.get()) > 0;
}

bool TVlcPlayer::HasVout()
{
    return p_mi && !Engine_Behind() && LibVlcEntries.libvlc_media_player_has_vout(p_mi.get()) != 0;
}

bool TVlcPlayer::IsScrambled()
{
    return p_mi && LibVlcEntries.libvlc_media_player_program_scrambled(p_mi.get()) > 0;
}

// ---- Audio and rate ---------------------------------------------------------

void TVlcPlayer::SetAudioMute(bool mute)
{
    if (!p_mi)
        return;
    Engine_Run([this, mute] { LibVlcEntries.libvlc_audio_set_mute(p_mi.get(), mute ? 1 : 0); });
    FMute = mute;
}

int TVlcPlayer::GetAudioVolume()
{
    return p_mi ? LibVlcEntries.libvlc_audio_get_volume(p_mi.get()) : -1;
}

void TVlcPlayer::SetAudioVolume(int volumeLevel)
{
    if (p_mi && volumeLevel >= 0 && volumeLevel <= 200)
        Engine_Run([this, volumeLevel] { LibVlcEntries.libvlc_audio_set_volume(p_mi.get(), volumeLevel); });
}

int TVlcPlayer::GetPlayRate()
{
    if (!p_mi)
        return -1;
    // Rounds halves to even (the default floating-point rounding mode).
    return static_cast<int>(std::nearbyint(LibVlcEntries.libvlc_media_player_get_rate(p_mi.get()) * 100.0));
}

void TVlcPlayer::SetPlayRate(int rate)
{
    if (p_mi && rate >= 1 && rate <= 1000)
        Engine_Run([this, rate] { LibVlcEntries.libvlc_media_player_set_rate(p_mi.get(), rate / 100.0f); });
}

int TVlcPlayer::GetAudioChannel()
{
    return p_mi ? LibVlcEntries.libvlc_audio_get_channel(p_mi.get()) : -1;
}

void TVlcPlayer::SetAudioChannel(int channel)
{
    if (p_mi)
        Engine_Run([this, channel] { LibVlcEntries.libvlc_audio_set_channel(p_mi.get(), channel); });
}

qint64 TVlcPlayer::GetAudioDelay()
{
    return p_mi ? LibVlcEntries.libvlc_audio_get_delay(p_mi.get()) : 0;
}

void TVlcPlayer::SetAudioDelay(qint64 delay)
{
    if (p_mi)
        Engine_Run([this, delay] { LibVlcEntries.libvlc_audio_set_delay(p_mi.get(), delay); });
}
