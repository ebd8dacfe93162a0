/*
 * Builds the control's stack of windows, keeps it in order, creates the libvlc instance and player
 * on demand, and passes settings to them. The three children always cover the whole control, save
 * for the overlay when the engine takes the mouse; a change of size, bounds or mouse handler ends
 * in LayoutChildren. Settings take one of two paths: start options are gathered in GetVLC until
 * the instance exists, while title and deinterlace changes are stored and then queued as engine
 * commands if there is a player. Queued commands read p_mi when they run, so the player must
 * outlive the queue's work.
 */
#include "engine/TVlcPlayer.h"

#include <QEvent>
#include <QPalette>
#include <QWindow>

#include "engine/frames/TFrameSource.h"
#include "engine/frames/TStillPicture.h"
#include "engine/TVlc.h"
#include "engine/VlcLoader.h"

namespace {

constexpr int DefaultWidth = 320;
constexpr int DefaultHeight = 240;

// The palette colour alone would not be painted: a child widget leaves its background to its
// parent unless autoFillBackground is set.
void PaintBlack(QWidget* w)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, Qt::black);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

} // namespace

// The children are created from the bottom up: video window, still picture, overlay. AOwner is
// only remembered; the Qt parent stays null until the control is placed.
TVlcPlayer::TVlcPlayer(QWidget* AOwner)
    : QWidget(nullptr), FOwner(AOwner)
{
    setAttribute(Qt::WA_NativeWindow);
    PaintBlack(this);
    resize(DefaultWidth, DefaultHeight);

    FPlayerWinCtrl = new QWidget(this);
    FPlayerWinCtrl->setAttribute(Qt::WA_NativeWindow);
    PaintBlack(FPlayerWinCtrl);
    FPlayerWinCtrl->setGeometry(0, 0, width(), height());
    FPlayerWinCtrl->installEventFilter(this);

    FStillWinCtrl = new TStillPicture(this);
    FStillWinCtrl->setGeometry(0, 0, width(), height());

    FMouseEventWinCtrl = new TVlcMouseEventWinCtrl(this);
    FMouseEventWinCtrl->SetBounds(0, 0, width(), height());
    // The bound lambdas look up the control's handlers at each event, so a handler may be set,
    // replaced or cleared after construction.
    BindMouseEvents();

    FFrames = new TFrameSource(this);
    connect(FFrames, &TFrameSource::frameReady, this, &TVlcPlayer::Rest_FrameReady);
    connect(FFrames, &TFrameSource::refused, this, &TVlcPlayer::Rest_Refused);
}

TVlcPlayer::~TVlcPlayer()
{
    {
        std::lock_guard lock(FCS);
        // Once this returns no engine callback for the control is running or
        // will run (see EventsDisable), so there is nothing left to wait for.
        EventsDisable();
        // The engine's objects go only once it has stopped.
        Stop();
        // Stop gives up after StopWaitMs, 3000 ms, so commands may still be queued here. They use
        // p_mi, which must not be released before they are done.
        FCommands.Wait();
        // The event manager belongs to the engine player, so the pointer is dropped together with
        // it.
        p_mi_ev_mgr = nullptr;
        p_mi.reset();
    }
    FStartOptions.clear();
    // The player was created from this instance, so the instance goes after it.
    FVLC.reset();
}

void TVlcPlayer::BindMouseEvents()
{
    // The overlay's events reach the control's handlers with the control as Sender.
    FMouseEventWinCtrl->OnClick = [this](QObject*) {
        if (OnClick)
            OnClick(this);
    };
    FMouseEventWinCtrl->OnDblClick = [this](QObject*) {
        if (OnDblClick)
            OnDblClick(this);
    };
    FMouseEventWinCtrl->OnMouseDown = [this](QObject*, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
        if (OnMouseDown)
            OnMouseDown(this, button, shift, x, y);
    };
    FMouseEventWinCtrl->OnMouseMove = [this](QObject*, Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, int x, int y) {
        if (OnMouseMove)
            OnMouseMove(this, buttons, shift, x, y);
    };
    FMouseEventWinCtrl->OnMouseUp = [this](QObject*, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
        if (OnMouseUp)
            OnMouseUp(this, button, shift, x, y);
    };
    // The choice is passed by reference: what the handler writes goes back to the overlay, and
    // without a handler it keeps the value the overlay gave it.
    FMouseEventWinCtrl->OnMouseActivate = [this](QObject*, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y,
                                                 TMouseActivate& activate) {
        if (OnMouseActivate)
            OnMouseActivate(this, button, shift, x, y, activate);
    };
    FMouseEventWinCtrl->OnMouseEnter = [this](QObject*) {
        if (OnMouseEnter)
            OnMouseEnter(this);
    };
    FMouseEventWinCtrl->OnMouseLeave = [this](QObject*) {
        if (OnMouseLeave)
            OnMouseLeave(this);
    };
}

// ---- Window ---------------------------------------------------------------

void TVlcPlayer::SetParentFromHWND(WId hWnd, float x, float y, float w, float h)
{
    if (parentWidget())
        return;
    // QWidget::find knows only the widgets of this process; for any other window id it returns
    // null and the control stays unplaced.
    QWidget* foreignParent = QWidget::find(hWnd);
    if (!foreignParent)
        return;
    // The container belongs to the foreign window and lives as long as it.
    auto* container = new QWidget(foreignParent);
    container->setAttribute(Qt::WA_NativeWindow);
    PaintBlack(container);
    container->show();
    ShowInParent(container);
    // Has to follow ShowInParent, because it finds the container through parentWidget and does
    // nothing without one.
    SetParentLocation(x, y, w, h);
}

void TVlcPlayer::SetParentLocation(float x, float y, float w, float h)
{
    QWidget* container = parentWidget();
    if (!container)
        return;
    // The casts drop the fraction: a width of 639.9 becomes 639, and an x of -0.5 becomes 0.
    const int width = static_cast<int>(w);
    const int height = static_cast<int>(h);
    container->setGeometry(static_cast<int>(x), static_cast<int>(y), width, height);
    // The control's bounds are relative to the container, which already carries x and y.
    SetBounds(0, 0, width, height);
    // A native child makes Qt give its siblings native windows too, and the
    // window system stacks those made later above the container, where they
    // hide the video. Qt's raise skips the window system when the container
    // already comes last in Qt's own order of siblings, so the native window
    // is raised as well.
    container->raise();
    container->windowHandle()->raise();
}

void TVlcPlayer::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    setGeometry(ALeft, ATop, AWidth, AHeight);
    // Qt holds back the resize event of a hidden widget until it is shown, so the children are
    // laid out here without waiting for it.
    LayoutChildren();
}

void TVlcPlayer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayoutChildren();
}

bool TVlcPlayer::eventFilter(QObject* watched, QEvent* event)
{
    // A video window created after the still picture and the overlay would
    // cover them.
    if (watched == FPlayerWinCtrl && event->type() == QEvent::WinIdChange) {
        // The order of the two calls matters: the still picture goes above the video, then the
        // overlay above both, so that it keeps receiving the mouse.
        FStillWinCtrl->raise();
        FMouseEventWinCtrl->BringToFront();
    }
    // Once for a burst of exposes (a splitter drag resizes on every move).
    if (watched == FPlayerWinCtrl && event->type() == QEvent::Paint && FEngineOverlays && !FEngineRedrawQueued) {
        FEngineRedrawQueued = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Cleared before the redraw, so that a paint arriving during it can queue another
                // one.
                FEngineRedrawQueued = false;
                Rest_EngineRedraw();
            },
            Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

void TVlcPlayer::LayoutChildren()
{
    // With mehVideoLAN the overlay shrinks to one pixel at -1, -1, just outside the control, so
    // the pointer reaches the windows beneath instead.
    FPlayerWinCtrl->setGeometry(0, 0, width(), height());
    FStillWinCtrl->setGeometry(0, 0, width(), height());
    if (FMouseEventsHandler == mehComponent)
        FMouseEventWinCtrl->SetBounds(0, 0, width(), height());
    else
        FMouseEventWinCtrl->SetBounds(-1, -1, 1, 1);
    FMouseEventWinCtrl->BringToFront();
}

void TVlcPlayer::SetMouseEventsHandler(TVlcPlayerMouseEventsHandler AValue)
{
    FMouseEventsHandler = AValue;
    LayoutChildren();
}

void TVlcPlayer::ShowInParent(QWidget* AParent)
{
    // Read before setParent, which itself hides the widget. A control never shown is hidden too,
    // but lacks the explicit flag, so it is shown; one hidden by a call to hide has both and stays
    // hidden.
    const bool hiddenOnPurpose = isHidden() && testAttribute(Qt::WA_WState_ExplicitShowHide);
    setParent(AParent);
    if (!hiddenOnPurpose)
        show();
}

// ---- Engine instance, engine player and start options ----------------------

TVlc* TVlcPlayer::GetVLC()
{
    if (!FVLC)
        FVLC = std::make_unique<TVlc>();
    // Until the instance is created the start options follow the settings: an
    // equalizer made before, which needs only the library, fixes none of them.
    if (!FVLC->HasInstance()) {
        TVlc* vlc = FVLC.get();
        // The list is rebuilt on every call until the instance exists; without clearing it, each
        // call would add the same options again.
        vlc->ClearOptions();
        for (const QString& line : std::as_const(FStartOptions))
            vlc->AddOption(line);
        vlc->AddOption(QStringLiteral("--ignore-config"));
        vlc->AddOption(QStringLiteral("--no-one-instance"));
        vlc->AddOption(QStringLiteral("--intf=dummy"));
        vlc->AddOption(QStringLiteral("--quiet"));
        vlc->AddOption(QStringLiteral("--drop-late-frames"));
        vlc->SetTitleShow(FTitleShow);
        vlc->AddOption(FSpuShow ? QStringLiteral("--spu") : QStringLiteral("--no-spu"));
        vlc->AddOption(FOsdShow ? QStringLiteral("--osd") : QStringLiteral("--no-osd"));
        vlc->AddOption(FVideoOnTop ? QStringLiteral("--video-on-top") : QStringLiteral("--no-video-on-top"));
        vlc->AddOption(FUseOverlay ? QStringLiteral("--overlay") : QStringLiteral("--no-overlay"));
        vlc->AddOption(FSnapshotPrv ? QStringLiteral("--snapshot-preview") : QStringLiteral("--no-snapshot-preview"));
        // For the default outputs no option is added, which leaves the choice of module to libvlc.
        if (FVideoOutput != voDefault)
            vlc->AddOption(QStringLiteral("--vout=") + QLatin1String(VideoOutputName[FVideoOutput]));
        if (FAudioOutput != aoDefault)
            vlc->AddOption(QStringLiteral("--aout=") + QLatin1String(AudioOutputName[FAudioOutput]));
    }
    return FVLC.get();
}

libvlc_media_player_t* TVlcPlayer::GetPlayerHandle()
{
    // When the instance or the player cannot be created p_mi stays null, and the next call tries
    // again.
    if (!p_mi) {
        if (libvlc_instance_t* instance = GetVLC()->GetHandle()) {
            p_mi.reset(LibVlcEntries.libvlc_media_player_new(instance));
            if (p_mi) {
                // Lets the engine handle mouse and keys in its own video window; the mouse gets
                // there only while the overlay is out of the way.
                LibVlcEntries.libvlc_video_set_mouse_input(p_mi.get(), 1);
                LibVlcEntries.libvlc_video_set_key_input(p_mi.get(), 1);
            }
        }
    }
    UpdateTitleShow();
    if (FUseEvents)
        EventsEnable();
    return p_mi.get();
}

void TVlcPlayer::UpdateDisplayWindow()
{
    // winId is taken here, on the calling thread, since widgets must not be touched from the
    // engine's thread, where the command runs.
    if (p_mi)
        Engine_Run([this, window = FPlayerWinCtrl->winId()] { LibVlcSetDisplayWindow(p_mi.get(), window); });
}

void TVlcPlayer::UpdateTitleShow()
{
    // The player is tested first, so that changing a title setting before anything has played does
    // not create the engine object. libvlc has the title call from 2.1.0 on.
    if (!p_mi || GetVLC()->GetVersionBin() < LibVlcPackVersion(2, 1, 0))
        return;
    // libvlc's positions follow TVlcTitlePosition from centre (0) on; -1 hides the title.
    const auto position = FTitleShow ? static_cast<libvlc_position_t>(FTitleShowPos) : libvlc_position_disable;
    // Position and timeout are copied into the command; a later change queues its own command, so
    // the last one set wins.
    Engine_Run([this, position, timeout = FTitleShowTimeOut] {
        LibVlcEntries.libvlc_media_player_set_video_title_display(p_mi.get(), position, timeout);
    });
}

void TVlcPlayer::UpdateDeinterlace()
{
    if (!p_mi)
        return;
    // A null mode turns deinterlacing off in libvlc. Any filter setting other than deON ends here,
    // whatever mode is stored.
    const char* mode = FDeinterlaceFilter == deON ? DeinterlaceModeName[FDeinterlaceMode] : nullptr;
    Engine_Run([this, mode] { LibVlcEntries.libvlc_video_set_deinterlace(p_mi.get(), mode); });
}

void TVlcPlayer::SetTitleShow(bool AValue)
{
    // An unchanged value queues nothing. A changed one is kept even without a player, and
    // GetPlayerHandle applies it once there is one.
    if (FTitleShow == AValue)
        return;
    FTitleShow = AValue;
    UpdateTitleShow();
}

void TVlcPlayer::SetTitleShowPos(TVlcTitlePosition AValue)
{
    if (FTitleShowPos == AValue)
        return;
    FTitleShowPos = AValue;
    UpdateTitleShow();
}

void TVlcPlayer::SetTitleShowTimeOut(quint32 AValue)
{
    if (FTitleShowTimeOut == AValue)
        return;
    FTitleShowTimeOut = AValue;
    UpdateTitleShow();
}

void TVlcPlayer::SetDeinterlaceFilter(TDeinterlaceFilter AValue)
{
    if (FDeinterlaceFilter == AValue)
        return;
    FDeinterlaceFilter = AValue;
    UpdateDeinterlace();
}

void TVlcPlayer::SetDeinterlaceMode(TDeinterlaceMode AValue)
{
    if (FDeinterlaceMode == AValue)
        return;
    // Stored also while the filter is off; the engine is then just told again not to deinterlace,
    // and the mode takes effect when the filter is turned on.
    FDeinterlaceMode = AValue;
    UpdateDeinterlace();
}

QString TVlcPlayer::GetDeinterlaceModeName() const
{
    return QLatin1String(DeinterlaceModeName[FDeinterlaceMode]);
}

void TVlcPlayer::SetSnapShotFmt(const QString& AValue)
{
    // Case is ignored, so "JPG" is stored as "jpg", but "jpeg" is not recognised and becomes
    // "png".
    const QString format = AValue.toLower();
    FSnapshotFmt = format == QLatin1String("jpg") ? format : QStringLiteral("png");
}
