// The picture of a player at rest, and what it saves.
//
// libvlc 3.0 cannot give the frame a person reviews at rest. It stamps the
// frames of an AVI file by their decoding order, so after a seek it shows a
// video with reordered frames early by the reordering delay: two frames for
// H.264 with B-pyramids, one for MPEG-4 with B-frames. Its snapshot converts
// every video with the SD colour matrix, also HD video tagged BT.709. And a
// paused engine does not draw its picture again once its window has been
// covered, hidden or resized. So at rest the control shows the frame whose
// interval holds the rest time itself, decoded by FFmpeg (TFrameReader on the
// thread of TFrameSource) and drawn by TStillPicture over the engine's
// window; what S saves is that very picture. The times the control reports
// are those of the frames shown: the engine is sought the reordering delay
// later, and its own times are reported that much earlier. While that
// picture is shown the engine, whose every seek decodes from the keyframe
// before, follows the rest only when it plays on.
#include "engine/TVlcPlayer.h"

#include <QGuiApplication>
#include <QScopeGuard>
#include <QScreen>
#include <QThread>

#include "engine/frames/TFrameSource.h"
#include "engine/frames/TStillPicture.h"
#include "engine/VlcLoader.h"
#include "services/OrvPath.h"

#include <QFile>


qint64 TVlcPlayer::MediaTimeOf(qint64 AEngineMs) const
{
    return std::max<qint64>(0, AEngineMs - FFrames->ReorderDelayMs());
}

qint64 TVlcPlayer::EngineTimeOf(qint64 AMediaMs)
{
    // The engine's clock reaches its length as the last frame is shown: a
    // seek there would end the video instead of resting on that frame.
    const qint64 engineMs = AMediaMs + FFrames->ReorderDelayMs();
    const qint64 length = Engine_LengthMs();
    return length > 0 ? std::min(engineMs, length - 1) : engineMs;
}

void TVlcPlayer::Rest_At(qint64 AMs, bool ASnap, const TShownPicture& AShown)
{
    // The picture shown stays until the new rest's frame replaces it.
    FPlayOn = {};
    FRestMs = AMs;
    FRestSnap = ASnap;
    FRestFrameAwaited = true;
    FFrameStepsAwaited = 0;
    FRestFrame = {};
    FFrames->RequestShown(AMs, AShown);
}

void TVlcPlayer::Rest_Timed()
{
    FRestSnap = false;
    for (const std::function<void()>& waiter : std::exchange(FRestTimedWaiters, {}))
        waiter();
}

void TVlcPlayer::WhenRestTimed(std::function<void()> ADo)
{
    if (FRestMs >= 0 && FRestSnap && FRestFrameAwaited)
        FRestTimedWaiters.push_back(std::move(ADo));
    else
        ADo();
}

TShownPicture TVlcPlayer::Engine_Picture()
{
    if (QThread::currentThread() != thread() || !FPlayerWinCtrl->isVisible()
        || QGuiApplication::platformName() != QLatin1String("xcb"))
        return {};
    // The window's pixels as the X server has them: the engine's picture,
    // and the still one where it lies over it.
    return TShownPicture(FPlayerWinCtrl->screen()->grabWindow(FPlayerWinCtrl->winId()).toImage());
}

qint64 TVlcPlayer::Engine_ClockMs()
{
    if (FEngineMs < 0)
        return GetVideoPosInMs();
    // Run on no further than a report's interval: a clock that stopped
    // reporting (a stalled disk) is not run on.
    const qint64 since = std::min<qint64>(FEngineMsSince.elapsed(), 1000);
    const float rate = LibVlcEntries.libvlc_media_player_get_rate(p_mi.get());
    return FEngineMs + qint64(float(since) * (rate > 0 ? rate : 1));
}

void TVlcPlayer::Rest_Forget()
{
    FRestMs = -1;
    FRestSnap = false;
    FEngineBehindMs = -1;
    FEngineAtRest = false;
    FRestFrameAwaited = false;
    FFrameStepsAwaited = 0;
    FFrameStepsHeld = 0;
    FRestFrame = {};
    FPlayOn = {};
    FRestTimedWaiters.clear();
    FFrames->Cancel();
    // Also a rest whose frame had not come yet: the frame told before it
    // is no longer the one at rest.
    Rest_TellFrame();
}

void TVlcPlayer::Rest_TellFrame()
{
    if (OnFrameAtRest)
        OnFrameAtRest(this, FRestFrame.IsNull() ? -1 : FRestFrame.Index, FRestFrame.Count);
}

void TVlcPlayer::Rest_Leave()
{
    Rest_Forget();
    FEngineMs = -1;
    FStillWinCtrl->ClearPicture();
}

void TVlcPlayer::Rest_PlayOn()
{
    const qint64 rest = FRestMs;
    // Played on already: a pause undone before the engine carried it out
    // may still be reported, and playing on after it. The picture at rest
    // stays until the engine plays past it.
    if (rest < 0 && FPlayOn.Phase == TPlayOn::TPhase::StillShown)
        return;
    FEngineMs = -1;
    if (rest >= 0 && rest != TFrameReader::EndOfVideo && FStillWinCtrl->isHidden() && FRestFrameAwaited
        && !FEngineOverlays) {
        // The engine shows its first picture long after it reports playing
        // a newly started file; the first frame, decoded meanwhile, need not
        // wait for it.
        Rest_Forget();
        FPlayOn = {TPlayOn::TPhase::FrameAwaited, rest};
        FFrames->Request(rest);
        return;
    }
    if (rest < 0 || rest == TFrameReader::EndOfVideo || FStillWinCtrl->isHidden() || FEngineAtRest) {
        Rest_Leave();
        return;
    }
    const TFrameReader::TFrame frame = FRestFrame;
    Rest_Forget();
    // Started at the end of the frame at rest (Rest_EngineStart), the
    // engine may report its time before a busy machine has let it draw its
    // first picture, but not one a frame later.
    FPlayOn = {TPlayOn::TPhase::StillShown,
               frame.IsNull() ? rest + 1 : frame.EndMs + (frame.EndMs - frame.StartMs)};
}

void TVlcPlayer::Rest_StillWhilePlaying(const TFrameReader::TFrame& AFrame)
{
    FPlayOn = {};
    // Of no use once the engine has reported a time past it.
    if (AFrame.IsNull() || FEngineOverlays || FEngineMs >= AFrame.EndMs)
        return;
    FStillWinCtrl->SetPicture(AFrame.Image, AFrame.DisplayAspect);
    FMouseEventWinCtrl->BringToFront();
    FPlayOn = {TPlayOn::TPhase::StillShown, AFrame.EndMs + (AFrame.EndMs - AFrame.StartMs)};
}

void TVlcPlayer::Rest_EngineTime(qint64 AMs)
{
    FEngineMs = AMs;
    FEngineMsSince.start();
    if (FPlayOn.Phase == TPlayOn::TPhase::StillShown && AMs >= FPlayOn.Ms) {
        FPlayOn = {};
        FStillWinCtrl->ClearPicture();
    }
}

void TVlcPlayer::Rest_FrameReady(qint64 ARequestedMs, const TFrameReader::TFrame& AFrame)
{
    // A newly chosen file's engine starts once its first picture is on the
    // display, or once FFmpeg has found it has none.
    const auto startEngine = qScopeGuard([this] {
        if (!Engine_Behind())
            return;
        if (FStillWinCtrl->isVisible())
            FStillWinCtrl->repaint();
        Engine_AllowStart(FMediaCount);
    });
    if (FRestMs < 0 && FPlayOn.Phase == TPlayOn::TPhase::FrameAwaited && FPlayOn.Ms == ARequestedMs) {
        Rest_StillWhilePlaying(AFrame);
        return;
    }
    if (FRestMs != ARequestedMs)
        return;
    FRestFrameAwaited = false;
    // No frame (a media FFmpeg cannot read): the engine's own picture is the
    // one shown.
    if (AFrame.IsNull()) {
        Rest_EngineCatchUp();
        Rest_Timed();
        return;
    }
    if (!FEngineOverlays) {
        FStillWinCtrl->SetPicture(AFrame.Image, AFrame.DisplayAspect);
        FMouseEventWinCtrl->BringToFront();
    }
    FRestFrame = AFrame;
    Rest_TellFrame();
    // Frame steps asked for meanwhile, or a step key held down, go on from
    // this frame once its time is told.
    const auto stepOn = qScopeGuard([this] {
        if (FRestFrameAwaited)
            return;
        if (FFrameStepsAwaited != 0)
            StepFrames(std::exchange(FFrameStepsAwaited, 0));
        else if (FFrameStepsHeld != 0)
            StepFrames(FFrameStepsHeld);
    });
    // A time outside every frame (past the end) moves to the frame shown.
    const bool outside = ARequestedMs < AFrame.StartMs || ARequestedMs >= AFrame.EndMs;
    if (!FRestSnap && !outside)
        return;
    FRestMs = AFrame.StartMs;
    // Played on, the engine goes on from this very frame; from where it
    // stopped, when that is the frame or one just after it.
    if (IsPause() && !FEngineAtRest)
        Rest_EngineFollow(AFrame.StartMs);
    if (OnMediaPlayerTimeChanged)
        OnMediaPlayerTimeChanged(this, AFrame.StartMs);
    Rest_Timed();
}

void TVlcPlayer::Rest_Refused(TFrameReader::TFault AFault, QSize AFrameSize)
{
    const quint64 count = FMediaCount;
    FMediaRefused = count;
    FMediaStarting = false;
    FPauseRequested = false;
    FPauseOnPlaying = false;
    Rest_Leave();
    Engine_AllowStart(count);
    // Started already, on a disk that was slow to give the file's headers:
    // stopped again. Otherwise the start, queued before, drops the file.
    FCommands.Post([this, count] {
        if (FEngineMediaSet != count)
            return;
        StopAndWait();
        LibVlcEntries.libvlc_media_player_set_media(p_mi.get(), nullptr);
    });
    if (OnMediaPlayerNoPicture)
        OnMediaPlayerNoPicture(this, AFault, AFrameSize);
}

void TVlcPlayer::Rest_SetEngineOverlay(quint8 AOverlay, bool AOn)
{
    FEngineOverlays = AOn ? FEngineOverlays | AOverlay : FEngineOverlays & ~AOverlay;
    if (FEngineOverlays) {
        FStillWinCtrl->ClearPicture();
        Rest_EngineRedraw();
    } else if (FRestMs >= 0) {
        FFrames->Request(FRestMs);
    }
}

void TVlcPlayer::Rest_EngineRedraw()
{
    // A paused engine draws its picture again only for a seek.
    const qint64 rest = FRestMs;
    if (FEngineOverlays && rest >= 0 && rest != TFrameReader::EndOfVideo) {
        FEngineBehindMs = rest;
        Rest_EngineCatchUp();
    }
}

void TVlcPlayer::Rest_EngineFollow(qint64 AMs)
{
    FEngineAtRest = false;
    FEngineBehindMs = AMs;
    if (FEngineOverlays)
        Rest_EngineCatchUp();
}

void TVlcPlayer::Rest_EngineCatchUp()
{
    if (FEngineBehindMs < 0 || !IsPause())
        return;
    const qint64 time = EngineTimeOf(std::exchange(FEngineBehindMs, -1));
    Engine_Run([this, time] { LibVlcEntries.libvlc_media_player_set_time(p_mi.get(), time); });
}

void TVlcPlayer::Rest_EngineStart()
{
    // The frame at rest stays on screen until the engine plays past it, so
    // the engine starts at the frame after it. Played straight after a
    // seek on a busy machine, the engine's first picture is the frame
    // before the one it was sought to, and it may stay a quarter second:
    // started at the rest, that would show an earlier frame.
    if (FEngineBehindMs >= 0 && !FRestFrame.IsNull())
        FEngineBehindMs = FRestFrame.EndMs;
    Rest_EngineCatchUp();
}

// ---- What is saved ---------------------------------------------------------

std::function<TFrameReader::TFrame()> TVlcPlayer::ShownFrame()
{
    if (!p_mi)
        return [] { return TFrameReader::TFrame {}; };
    const qint64 rest = FRestMs;
    // The frame at rest is the GUI thread's; another thread decodes it.
    if (rest >= 0 && QThread::currentThread() == thread() && !FRestFrame.IsNull())
        return [frame = FRestFrame] { return frame; };
    if (rest >= 0)
        return FFrames->Taker(rest);
    // Playing: the frame on screen now, not the one the engine's clock names.
    return FFrames->ShownTaker(Engine_ClockMs(), Engine_Picture());
}

bool TVlcPlayer::Snapshot(const QString& fileName)
{
    if (!p_mi)
        return false;
    const TFrameReader::TFrame frame = ShownFrame()();
    if (frame.IsNull()) {
        // A media FFmpeg cannot read: the engine's own picture, as it has it.
        unsigned width = 0;
        unsigned height = 0;
        GetVideoDimension(width, height);
        return Snapshot(fileName, width, height);
    }
    const QByteArray png = frame.Png();
    QFile written;
    if (png.isEmpty() || !PathOpenWrite(written, fileName) || written.write(png) != png.size()
        || written.error() != QFileDevice::NoError)
        return false;
    // Reported as the engine reports its own snapshots, as one of the media
    // shown also while the engine is still busy starting it.
    const std::string name = PathNative(fileName).string();
    libvlc_event_t report {};
    report.type = libvlc_MediaPlayerSnapshotTaken;
    report.p_obj = p_mi.get();
    report.u.media_player_snapshot_taken.psz_filename = const_cast<char*>(name.c_str());
    Report(report, FMediaCount);
    return true;
}

bool TVlcPlayer::Snapshot(const QString& fileName, unsigned width, unsigned height)
{
    if (!p_mi)
        return false;
    // libvlc 3.0 answers 0 as soon as a video output exists, also when it had
    // no picture or could not write the whole file; it writes before it
    // returns, so the file shows whether the snapshot was taken.
    const TOrvFileStamp before = PathStamp(fileName);
    if (LibVlcEntries.libvlc_video_take_snapshot(p_mi.get(), 0, PathNative(fileName).c_str(), width, height) != 0)
        return false;
    const TOrvFileStamp after = PathStamp(fileName);
    if (after.Size == 0 || after == before)
        return false;
    // libvlc writes its snapshots as PNG; one whose writing broke off (a full
    // disk) lacks the closing chunk.
    static const QByteArray PngEnd = QByteArray::fromHex("0000000049454e44ae426082");
    QFile written;
    if (!PathOpenRead(written, fileName) || written.size() <= PngEnd.size() || !written.seek(written.size() - PngEnd.size()))
        return false;
    return written.read(PngEnd.size()) == PngEnd;
}
