/*
 * Builds the main window's widgets in code and keeps the parts that depend on the window's size or
 * on the engine's times up to date. Layout_Build sets up the banner, the splitter with its left
 * column and right area, the status bar, the floating volume bar, the folder dialog and the timer,
 * and stores them in members that the playback and file list code uses. It must therefore run
 * before Playback_Bind, which connects the buttons and the timeline made here. Status messages are
 * stored unshortened and fitted to the width of the status bar. Timeline times pass through as
 * floats and are held by the slider as whole milliseconds.
 */
#include "ui/TfrmMain.h"

#include "ui/StyleResources.h"
#include "ui/TAniIndicator.h"
#include "ui/TClickPanel.h"
#include "ui/TCoverRectangle.h"
#include "ui/THeaderTabBar.h"
#include "ui/TImageViewer.h"
#include "ui/TOpenDialog.h"
#include "ui/TScreenshotListView.h"
#include "ui/TStyleButton.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QScrollArea>
#include <QSlider>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace {

// The size at start, and also the reference for the volume bar: its distances from the right and
// bottom edges are measured against this size.
constexpr QSize ClientSize(727, 585);
// Small enough for any screen, large enough that the left column shows all of
// its strips and one thumbnail without scrolling, and the header tabs fit.
constexpr QSize MinimumClientSize(500, 450);
constexpr int BannerHeight = 33;
constexpr QSize BannerImageSize(361, 33);
constexpr int StatusBarHeight = 22;
// Counts in two places: as the width of both time labels and in the room StatusBar_FitMessage
// leaves for a message.
constexpr int TimeLabelWidth = 96;
constexpr int TimelineMargin = 15;
// A status message leaves the timeline at least this wide.
constexpr int MessageMinTimelineWidth = 48;
// Just holds the playback strip: five buttons of 46 and two side margins of 5 make 240.
constexpr int LeftColumnWidth = 241;
constexpr int LeftColumnMinWidth = 20;
constexpr int SplitterWidth = 16;
constexpr int StripHeight = 50;
constexpr int StripButtonSize = 46;
constexpr int FileListHeight = 113;
constexpr int SpacerPanelHeight = 12;
constexpr int HeaderTabsHeight = 48;
constexpr int HeaderTabHeight = 50;
constexpr int BodyMargin = 2;
constexpr QColor CoverFill(112, 112, 112);
constexpr float CoverOpacity = 0.7f;
constexpr int CoverIndicatorMargin = 4;
// The volume bar floats over the right edge, anchored top, right and bottom:
// designed at left 702, top 8, 24 x 551 in the 727 x 585 client area.
constexpr QRect VolumeDesignRect(702, 8, 24, 551);
constexpr int TimerIntervalMs = 100;

// Pairs of a label and its patterns, separated by bars; patterns within a pair are separated by
// semicolons.
const QString OpenDialogFilter = QStringLiteral(
    "Media files (*.jpg; *.avi)|*.jpg;*.avi|Video files (*.avi)|*.avi|Image files (*.jpg)|*.jpg|All files (*.*)|*.*");

// Gives a widget or other object its object name and returns the same pointer with its type kept,
// so that it can be created, named and assigned in one expression. The name is read as Latin-1.
template <typename T>
T* Named(T* AWidget, const char* AName)
{
    AWidget->setObjectName(QLatin1String(AName));
    return AWidget;
}

// Makes a square button for a strip, owned by AParent. It is neither placed nor connected here:
// the caller adds it to the strip's layout, and the playback buttons get their click handlers in
// Playback_Bind.
TStyleButton* StripButton(QWidget* AParent, const char* AName, const QString& sStyleLookup, const QString& sHint,
                          const QString& sText = {})
{
    auto* button = Named(new TStyleButton(AParent), AName);
    button->setFixedSize(StripButtonSize, StripButtonSize);
    button->SetStyleLookup(sStyleLookup);
    button->setToolTip(sHint);
    button->setText(sText);
    return button;
}

// Fixes the strip's height and gives it a row layout without margins or gaps, owned by the strip.
// Callers that need side margins set them on the returned layout.
QHBoxLayout* StripLayout(QWidget* AStrip)
{
    AStrip->setFixedHeight(StripHeight);
    auto* layout = new QHBoxLayout(AStrip);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

// Whole milliseconds of a timeline value, truncated toward zero and kept within what the slider holds.
int SliderMs(float AValue)
{
    // The limits are compared as doubles because a float cannot hold the largest int: it would
    // round up to 2147483648, which no longer converts to int. So 1234.9 becomes 1234 and
    // 3000000000 becomes 2147483647.
    return int(std::clamp(double(AValue), double(std::numeric_limits<int>::min()),
                          double(std::numeric_limits<int>::max())));
}

} // namespace

// Creates the window's contents, in an order that matters: the splitter is the parent of both
// columns, and the tab order needs the buttons and the volume bar to exist. What is created here
// has a Qt parent that deletes it.
void TfrmMain::Layout_Build()
{
    setStyleSheet(StyleSheet());
    setMinimumSize(MinimumClientSize);
    resize(ClientSize);

    auto* central = Named(new QWidget(this), "ClientArea");
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    setCentralWidget(central);

    Panel6 = Named(new QWidget(central), "Panel6");
    Panel6->setFixedHeight(BannerHeight);
    auto* bannerLayout = new QHBoxLayout(Panel6);
    bannerLayout->setContentsMargins(0, 0, 0, 0);
    Rectangle2 = Named(new QWidget(Panel6), "Rectangle2");
    Rectangle2->setAttribute(Qt::WA_StyledBackground);
    bannerLayout->addWidget(Rectangle2);
    auto* rectangle2Layout = new QHBoxLayout(Rectangle2);
    rectangle2Layout->setContentsMargins(0, 0, 0, 0);
    Image1 = Named(new QLabel(Rectangle2), "Image1");
    Image1->setFixedSize(BannerImageSize);
    // Whatever size in pixels the banner picture has, it is scaled to fill the fixed size of the
    // label.
    Image1->setScaledContents(true);
    Image1->setPixmap(StyleBanner(BannerImageSize, devicePixelRatio()));
    rectangle2Layout->addWidget(Image1);
    rectangle2Layout->addStretch(1);
    column->addWidget(Panel6);

    Splitter1 = Named(new QSplitter(Qt::Horizontal, central), "Splitter1");
    Splitter1->setHandleWidth(SplitterWidth);
    // Neither column can be dragged shut; each stops at its minimum width.
    Splitter1->setChildrenCollapsible(false);
    column->addWidget(Splitter1, 1);

    Layout_BuildLeftColumn();
    Layout_BuildRightArea();
    // The order of these two calls gives the left column index 0 and the right area index 1, which
    // the stretch factors and sizes below rely on.
    Splitter1->addWidget(ScrollBox1);
    Splitter1->addWidget(Panel3);
    // When the window is widened, the right area takes the extra width and the left column keeps
    // its own.
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    // At the starting size this is 241 for the left column and 727 - 241 - 16 = 470 for the right
    // area.
    Splitter1->setSizes({LeftColumnWidth, ClientSize.width() - LeftColumnWidth - SplitterWidth});
    // Handle 1 is the one between the two columns; Qt keeps handle 0 hidden. It exists only once
    // both widgets have been added.
    Splitter1->handle(1)->setCursor(Qt::SplitHCursor);

    Layout_BuildStatusBar();

    // A child of the window itself and in no layout, so that it can float over the right area. Its
    // geometry comes from Layout_PlaceVolume alone.
    tbVolume = Named(new QSlider(Qt::Vertical, this), "tbVolume");
    // Only a native window can lie above the video surface, itself native.
    tbVolume->setAttribute(Qt::WA_NativeWindow);
    tbVolume->setRange(0, 100);
    tbVolume->setValue(0);
    connect(tbVolume, &QSlider::valueChanged, this, &TfrmMain::tbVolumeChange);
    Layout_PlaceVolume();

    // Tab goes from Play through the forward buttons to the backward ones and then to the volume
    // bar, which is not the order in which the strip shows them.
    setTabOrder(bPlay, b10SecForward);
    setTabOrder(b10SecForward, b1SecForward);
    setTabOrder(b1SecForward, b1SecBackward);
    setTabOrder(b1SecBackward, b10SecBackward);
    setTabOrder(b10SecBackward, tbVolume);

    OpenDialogFolder = Named(new TOpenDialog(this), "OpenDialogFolder");
    OpenDialogFolder->SetFilter(OpenDialogFilter);

    // Only set up here: EvOnMediaPlayerPlaying starts it, and Timer1Timer stops it once nothing
    // plays.
    Timer1 = Named(new QTimer(this), "Timer1");
    Timer1->setInterval(TimerIntervalMs);
    connect(Timer1, &QTimer::timeout, this, &TfrmMain::Timer1Timer);
}

// Stacks the left column inside a scroll area. The rows of fixed height take 50 + 113 + 12 + 50 +
// 12 + 50 = 287; the screenshot list gets the rest. At the minimum window height of 450, less 33
// for the banner and 22 for the status bar, that leaves it 108.
void TfrmMain::Layout_BuildLeftColumn()
{
    ScrollBox1 = Named(new QScrollArea(Splitter1), "ScrollBox1");
    // The content follows the width of the scroll area, so narrowing the column squeezes it; with
    // the horizontal bar off, what no longer fits is cut off.
    ScrollBox1->setWidgetResizable(true);
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ScrollBox1->setMinimumWidth(LeftColumnMinWidth);
    auto* content = Named(new QWidget(ScrollBox1), "ScrollBox1_Content");
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    PanelHead_Control = Named(new QWidget(content), "PanelHead_Control");
    auto* head = StripLayout(PanelHead_Control);
    head->setContentsMargins(3, 0, 0, 0);
    Button1 = StripButton(PanelHead_Control, "Button1", QStringLiteral("searchtoolbutton"),
                          QStringLiteral("Open folder directory"));
    // Clicking the button leaves the keyboard focus where it was.
    Button1->setFocusPolicy(Qt::NoFocus);
    connect(Button1, &QToolButton::clicked, this, &TfrmMain::Button1Click);
    head->addWidget(Button1);
    head->addSpacing(2);
    Label1 = Named(new QLabel(QStringLiteral("Select directory"), PanelHead_Control), "Label1");
    head->addWidget(Label1, 1);
    column->addWidget(PanelHead_Control);

    ListBoxFiles = Named(new QListWidget(content), "ListBoxFiles");
    ListBoxFiles->setFixedHeight(FileListHeight);
    // Player_Start and ListBoxFilesKeyDown work with the one selected file, so no more than one
    // may be selected.
    ListBoxFiles->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBoxFiles->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A heading inside the list, not a file. It carries no file name role, so FileList_IsFile
    // turns it down, and without flags it can be neither selected nor enabled.
    auto* groupHeader = new QListWidgetItem(QStringLiteral("Files list"));
    groupHeader->setData(Qt::UserRole, QStringLiteral("ListBoxGroupHeader1"));
    groupHeader->setFlags(Qt::NoItemFlags);
    QFont headerFont = groupHeader->font();
    headerFont.setBold(true);
    groupHeader->setFont(headerFont);
    ListBoxFiles->addItem(groupHeader);
    connect(ListBoxFiles, &QListWidget::itemClicked, this, &TfrmMain::ListBoxFilesItemClick);
    // The window gets to see the list's events before the list itself does.
    ListBoxFiles->installEventFilter(this);
    column->addWidget(ListBoxFiles);

    Panel1 = Named(new TClickPanel(content), "Panel1");
    Panel1->setFixedHeight(SpacerPanelHeight);
    connect(Panel1, &TClickPanel::Click, this, &TfrmMain::Panel1Click);
    column->addWidget(Panel1);

    Layout1 = Named(new QWidget(content), "Layout1");
    auto* playback = StripLayout(Layout1);
    playback->setContentsMargins(5, 0, 5, 0);
    bPlay = StripButton(Layout1, "bPlay", QStringLiteral("playtoolbutton"),
                        QStringLiteral("Start/Stop video playback  (P)"), QStringLiteral("Play"));
    b10SecBackward = StripButton(Layout1, "b10SecBackward", QStringLiteral("rewindtoolbutton"),
                                 QStringLiteral("Video posion rewind 1 sec.  (CTRL + LEFT)"),
                                 QStringLiteral("10 Sec Backward"));
    b1SecBackward = StripButton(Layout1, "b1SecBackward", QStringLiteral("arrowlefttoolbutton"),
                                QStringLiteral("Video posion rewind  (LEFT)"), QStringLiteral("10 Sec Backward"));
    b1SecForward = StripButton(Layout1, "b1SecForward", QStringLiteral("arrowrighttoolbutton"),
                               QStringLiteral("Video posion forward  (RIGHT)"), QStringLiteral("10 Sec Backward"));
    b10SecForward = StripButton(Layout1, "b10SecForward", QStringLiteral("forwardtoolbutton"),
                                QStringLiteral("Video posion forward 1 sec.  (CTRL + RIGHT)"),
                                QStringLiteral("10 Sec Forward"));
    // Left to right as shown: Play, then the backward buttons, then the forward ones.
    for (TStyleButton* button : {bPlay, b10SecBackward, b1SecBackward, b1SecForward, b10SecForward})
        playback->addWidget(button);
    playback->addStretch(1);
    column->addWidget(Layout1);

    Panel2 = Named(new QFrame(content), "Panel2");
    Panel2->setFrameShape(QFrame::StyledPanel);
    Panel2->setFixedHeight(SpacerPanelHeight);
    column->addWidget(Panel2);

    Layout2 = Named(new QWidget(content), "Layout2");
    auto* shots = StripLayout(Layout2);
    shots->setContentsMargins(5, 0, 5, 0);
    ButtonScreenshot = StripButton(Layout2, "ButtonScreenshot", QStringLiteral("cameratoolbutton"),
                                   QStringLiteral("Take a new screenshot  (S)"));
    ButtonDeleteScreenshot = StripButton(Layout2, "ButtonDeleteScreenshot", QStringLiteral("deleteitembutton"),
                                         QStringLiteral("DELETE the current screenshot"));
    shots->addWidget(ButtonScreenshot);
    // The stretch keeps the delete button at the far right, away from the camera button.
    shots->addStretch(1);
    shots->addWidget(ButtonDeleteScreenshot);
    column->addWidget(Layout2);

    ListViewScreenshots = Named(new TScreenshotListView(content), "ListViewScreenshots");
    connect(ListViewScreenshots, &TScreenshotListView::ItemClickEx, this, &TfrmMain::ListViewScreenshotsItemClickEx);
    column->addWidget(ListViewScreenshots, 1);

    // Comes last because a scroll area needs the content's layout to be in place when it takes the
    // widget. It owns the content from here on.
    ScrollBox1->setWidget(content);
}

// Builds the header tabs, the two pages below them and the busy cover. Header and pages are
// separate widgets that nothing here links, so both are set to the video page at the start.
void TfrmMain::Layout_BuildRightArea()
{
    Panel3 = Named(new QWidget(Splitter1), "Panel3");
    auto* area = new QVBoxLayout(Panel3);
    area->setContentsMargins(0, 0, 0, 0);
    area->setSpacing(0);

    TabControl1_Header = Named(new THeaderTabBar(Panel3, HeaderTabHeight), "TabControl1_Header");
    TabControl1_Header->setFixedHeight(HeaderTabsHeight);
    // TabItem1H_Video is used as an index into this bar, so the video tab has to be added first or
    // the constant changed with it.
    TabControl1_Header->AddTab(QStringLiteral("TabItem1H_Video"), QStringLiteral("Video"), 62);
    TabControl1_Header->AddTab(QStringLiteral("TabItem2H_Screenshot"), QStringLiteral("Screenshot"), 99);
    TabControl1_Header->setCurrentIndex(TabItem1H_Video);
    area->addWidget(TabControl1_Header);

    // Made without a parent; addLayout below hands it to the area's layout.
    auto* bodyFrame = new QVBoxLayout;
    bodyFrame->setContentsMargins(BodyMargin, BodyMargin, BodyMargin, BodyMargin);
    TabControl2_Body = Named(new QStackedWidget(Panel3), "TabControl2_Body");
    bodyFrame->addWidget(TabControl2_Body);
    area->addLayout(bodyFrame, 1);

    TabItem1B_Video = Named(new QWidget(TabControl2_Body), "TabItem1B_Video");
    auto* videoPage = new QGridLayout(TabItem1B_Video);
    videoPage->setContentsMargins(0, 0, 0, 0);
    Rectangle1 = Named(new QWidget(TabItem1B_Video), "Rectangle1");
    Rectangle1->setAttribute(Qt::WA_StyledBackground);
    PanelMedia = Named(new QWidget(TabItem1B_Video), "PanelMedia");
    // Both widgets share one grid cell. PanelMedia was created later and so lies on top;
    // Rectangle1 is what shows while PanelMedia is hidden.
    videoPage->addWidget(Rectangle1, 0, 0);
    videoPage->addWidget(PanelMedia, 0, 0);
    TabControl2_Body->addWidget(TabItem1B_Video);

    TabItem2B_Screenshot = Named(new QWidget(TabControl2_Body), "TabItem2B_Screenshot");
    auto* screenshotPage = new QVBoxLayout(TabItem2B_Screenshot);
    screenshotPage->setContentsMargins(0, 0, 0, 0);
    screenshotPage->setSpacing(0);
    Panel4 = Named(new QWidget(TabItem2B_Screenshot), "Panel4");
    auto* annotations = StripLayout(Panel4);
    ButtonItemAdd = StripButton(Panel4, "ButtonItemAdd", QStringLiteral("additembutton"),
                                QStringLiteral("Add a new Annotation"));
    ButtonItemDelete = StripButton(Panel4, "ButtonItemDelete", QStringLiteral("deleteitembutton"),
                                   QStringLiteral("DELETE the selected Annotation"));
    // The strip keeps its fixed height with both buttons hidden, so the image viewer below does
    // not move.
    ButtonItemAdd->hide();
    ButtonItemDelete->hide();
    connect(ButtonItemAdd, &QToolButton::clicked, this, &TfrmMain::ButtonItemAddClick);
    annotations->addWidget(ButtonItemAdd);
    annotations->addWidget(ButtonItemDelete);
    annotations->addStretch(1);
    screenshotPage->addWidget(Panel4);
    Rectangle3 = Named(new QWidget(TabItem2B_Screenshot), "Rectangle3");
    Rectangle3->setAttribute(Qt::WA_StyledBackground);
    auto* viewerBox = new QVBoxLayout(Rectangle3);
    viewerBox->setContentsMargins(0, 0, 0, 0);
    ImageViewerScreenshot = Named(new TImageViewer(Rectangle3), "ImageViewerScreenshot");
    viewerBox->addWidget(ImageViewerScreenshot);
    screenshotPage->addWidget(Rectangle3, 1);
    TabControl2_Body->addWidget(TabItem2B_Screenshot);
    TabControl2_Body->setCurrentWidget(TabItem1B_Video);

    // Belongs to Panel3 but to no layout, so it takes no space from the tabs and pages. Being
    // created after them, it is stacked above them.
    RectangleCover = Named(new TCoverRectangle(Panel3, HeaderTabsHeight), "RectangleCover");
    RectangleCover->SetFill(CoverFill);
    RectangleCover->SetFillOpacity(CoverOpacity);
    auto* coverLayout = new QHBoxLayout(RectangleCover);
    coverLayout->setContentsMargins(CoverIndicatorMargin, CoverIndicatorMargin, CoverIndicatorMargin,
                                    CoverIndicatorMargin);
    AniIndicatorCover = Named(new TAniIndicator(RectangleCover), "AniIndicatorCover");
    AniIndicatorCover->setFixedSize(AniIndicatorCover->sizeHint());
    // Cover and indicator start switched off together; BusyCover_Show and BusyCover_Hide change
    // them as a pair.
    AniIndicatorCover->setEnabled(false);
    coverLayout->addWidget(AniIndicatorCover, 0, Qt::AlignCenter);
    RectangleCover->hide();
}

// Puts one row into the status bar: message, screenshot moment, frame number, elapsed time,
// timeline and duration. The timeline is the only part that stretches, so it gives up width
// whenever one of the hidden labels appears.
void TfrmMain::Layout_BuildStatusBar()
{
    StatusBar1 = Named(new QStatusBar(this), "StatusBar1");
    StatusBar1->setSizeGripEnabled(true);
    StatusBar1->setFixedHeight(StatusBarHeight);
    setStatusBar(StatusBar1);

    auto* bar = Named(new QWidget(StatusBar1), "StatusBar1_Content");
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    // The same text MediaTime_Text returns for an unknown time, that is, a negative one.
    const QString noTime = QStringLiteral("-:--:------");
    LabelMediaTime = Named(new QLabel(noTime, bar), "LabelMediaTime");
    LabelMediaDuration = Named(new QLabel(noTime, bar), "LabelMediaDuration");
    for (QLabel* label : {LabelMediaTime, LabelMediaDuration}) {
        label->setFixedWidth(TimeLabelWidth);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setContentsMargins(0, 2, 5, 2);
    }

    tbProcess = Named(new QSlider(Qt::Horizontal, bar), "tbProcess");
    // With an empty range the slider stays at 0 until a video's length is set through
    // Timeline_SetMaximum.
    tbProcess->setRange(0, 0);

    // QStatusBar::showMessage would hide the timeline and the time labels
    // while its message shows; this label sits beside them instead.
    LabelStatusMessage = Named(new QLabel(bar), "LabelStatusMessage");
    LabelStatusMessage->setContentsMargins(5, 2, 5, 2);
    // Names of files can look like markup; they are shown as they are.
    LabelStatusMessage->setTextFormat(Qt::PlainText);
    // The row must not stretch or squeeze this label: StatusBar_FitMessage works out its exact
    // width.
    LabelStatusMessage->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    LabelStatusMessage->hide();

    LabelScreenshotMoment = Named(new QLabel(bar), "LabelScreenshotMoment");
    LabelScreenshotMoment->setContentsMargins(5, 2, 5, 2);
    LabelScreenshotMoment->hide();

    LabelFrameNumber = Named(new QLabel(bar), "LabelFrameNumber");
    LabelFrameNumber->setContentsMargins(5, 2, 5, 2);
    // EvOnFrameAtRest fills this in and shows it only when there is a frame number and the video
    // tab is active.
    LabelFrameNumber->hide();

    row->addWidget(LabelStatusMessage);
    row->addWidget(LabelScreenshotMoment);
    row->addWidget(LabelFrameNumber);
    row->addWidget(LabelMediaTime);
    row->addSpacing(TimelineMargin);
    row->addWidget(tbProcess, 1, Qt::AlignVCenter);
    row->addSpacing(TimelineMargin);
    row->addWidget(LabelMediaDuration);
    StatusBar1->addWidget(bar, 1);
}

// Shows a message in place of any earlier one. When sName is given, sMsg marks its place with %1,
// as in "%1 cannot be played"; the two are kept apart so that only the name is shortened. They
// must be stored before the fitting, which reads them.
void TfrmMain::StatusBar_ShowMessage(const QString& sMsg, const QString& sName)
{
    FStatusMessage = sMsg;
    FStatusName = sName;
    StatusBar_FitMessage();
    LabelStatusMessage->show();
}

// Emptying the stored message also makes later calls of StatusBar_FitMessage do nothing, so a
// cleared text cannot come back when the width changes.
void TfrmMain::StatusBar_ClearMessage()
{
    FStatusMessage.clear();
    FStatusName.clear();
    LabelStatusMessage->clear();
    LabelStatusMessage->setToolTip(QString());
    LabelStatusMessage->hide();
}

// Works out the label's text, tooltip and width from the stored message and the current width of
// the status bar. It always starts from the full name, so calling it again after the bar has grown
// brings back what was cut.
void TfrmMain::StatusBar_FitMessage()
{
    if (FStatusMessage.isEmpty())
        return;
    // A long name must not widen the window or push the timeline away.
    const QFontMetrics metrics(LabelStatusMessage->font());
    const QMargins margins = LabelStatusMessage->contentsMargins();
    // What is left after both time labels with the gaps beside the timeline, the timeline's
    // minimum and the label's own margins. For a bar 727 wide this is 727 - 2 × (96 + 15) - 48 - 5
    // - 5 = 447; at 500 it is 220.
    const int room = StatusBar1->width() - 2 * (TimeLabelWidth + TimelineMargin) - MessageMinTimelineWidth
                     - margins.left() - margins.right();
    // A message without a name has no %1 to fill, and it is shown at full length however narrow
    // the bar is.
    const QString whole = FStatusName.isEmpty() ? FStatusMessage : FStatusMessage.arg(FStatusName);
    QString shown = whole;
    if (!FStatusName.isEmpty()) {
        // The width of the fixed words alone, measured with an empty name; the name may use what
        // remains of the room.
        const int around = metrics.horizontalAdvance(FStatusMessage.arg(QString()));
        // Cutting in the middle keeps both the start of the name and its extension readable. In a
        // narrow bar the words alone can exceed the room, so the width is kept from going
        // negative.
        shown = FStatusMessage.arg(metrics.elidedText(FStatusName, Qt::ElideMiddle, std::max(0, room - around)));
    }
    LabelStatusMessage->setText(shown);
    // The full text is offered as a tooltip only when something was cut from it.
    LabelStatusMessage->setToolTip(shown == whole ? QString() : whole);
    LabelStatusMessage->setFixedWidth(metrics.horizontalAdvance(shown) + margins.left() + margins.right());
}

// Keeps the volume bar at its designed distances from the top, right and bottom edges. Its left
// edge stays 727 - 702 = 25 from the window's right, and its lower end 585 - 559 = 26 from the
// bottom. A window of 500 × 450 thus puts it at left 475 with a height of 450 - 8 - 26 = 416. It
// must be called again whenever the window's size changes.
void TfrmMain::Layout_PlaceVolume()
{
    if (!tbVolume)
        return;
    const int right = ClientSize.width() - VolumeDesignRect.left();
    const int bottom = ClientSize.height() - (VolumeDesignRect.top() + VolumeDesignRect.height());
    tbVolume->setGeometry(width() - right, VolumeDesignRect.top(), VolumeDesignRect.width(),
                          std::max(0, height() - VolumeDesignRect.top() - bottom));
}

// The position in milliseconds. A float holds whole numbers exactly up to 16777216, which is a
// little over 4 hours 39 minutes.
float TfrmMain::Timeline_Value() const
{
    return float(tbProcess->value());
}

// The slider cuts the value to its range, so the maximum has to be set first, as
// EvOnMediaPlayerTimeChanged does for a newly chosen file. A change also triggers
// tbProcessTracking, which ignores it unless the left mouse button is held.
void TfrmMain::Timeline_SetValue(float AValue)
{
    tbProcess->setValue(SliderMs(AValue));
}

float TfrmMain::Timeline_Maximum() const
{
    return float(tbProcess->maximum());
}

// Lowering the maximum below the current position pulls the position down with it. Callers pass 0
// for an unknown length, since a negative maximum would drag the slider's minimum below 0 as well.
void TfrmMain::Timeline_SetMaximum(float AMaximum)
{
    tbProcess->setMaximum(SliderMs(AMaximum));
}

// The timer only keeps the event loop waking, so that idle-time tasks run on time.
// Playback is always silent; the volume bar changes nothing.
void TfrmMain::tbVolumeChange()
{
}

// Connected to the screenshot list in Layout_BuildLeftColumn; the signal's argument is ignored and
// nothing changes here.
void TfrmMain::ListViewScreenshotsItemClickEx(int)
{
}

// Annotations are not supported; the button stays hidden.
void TfrmMain::ButtonItemAddClick()
{
}
