/*
 * Checks the main window's start state, layout and a few widget behaviours with Qt Test. The
 * fixture starts once for the whole run, and each test or data row gets its own window, so nothing
 * a test resizes, covers or toggles reaches the next one. Tests find controls by object name
 * through the fixture and reach the form's own state and operations through the access object it
 * hands out. Slots ending in _data fill the table that the slot of the same name then runs
 * through, row by row. The pixel numbers are literal expectations, so a deliberate layout change
 * has to be repeated here.
 */
#include "TfrmMainFixture.h"

#include "ui/StyleResources.h"
#include "ui/TAniIndicator.h"
#include "ui/TCoverRectangle.h"
#include "ui/TImageViewer.h"
#include "ui/TScreenshotListModel.h"
#include "ui/TScreenshotListView.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>

class tst_TfrmMain_Layout : public QObject
{
    Q_OBJECT

private:
    // Shared by all slots: initTestCase() has to start it before init() can ask it for a window,
    // and the window is closed before Finish() runs.
    TfrmMainFixture F;

    // Stops at the first pixel with any alpha above 0, so a faint, half-transparent pixel already
    // counts. A null or zero-sized image runs no iteration and gives false, which makes a failed
    // render fail the test.
    static bool HasOpaquePixels(const QImage& AImage)
    {
        for (int y = 0; y < AImage.height(); ++y)
            for (int x = 0; x < AImage.width(); ++x)
                if (qAlpha(AImage.pixel(x, y)) > 0)
                    return true;
        return false;
    }

private slots:
    void initTestCase() { F.Start(); }

    void cleanupTestCase() { F.Finish(); }

    // Qt Test calls this before every data row as well as every plain test, so a row never sees
    // the window of the row before it.
    void init() { F.FreshWindow(); }

    void cleanup() { F.CloseWindow(); }

    void startState()
    {
        TfrmMainAccess access = F.Access();
        QCOMPARE(F.Window->windowTitle(), QStringLiteral("Scenora V1.1.0"));

        THeaderTabBar* header = F.Header();
        QCOMPARE(header->currentIndex(), 0);
        QCOMPARE(header->tabText(0), QStringLiteral("Video"));
        QCOMPARE(header->tabData(0).toString(), QStringLiteral("TabItem1H_Video"));
        QCOMPARE(header->tabText(1), QStringLiteral("Screenshot"));
        QCOMPARE(header->tabData(1).toString(), QStringLiteral("TabItem2H_Screenshot"));
        // The header and the page stack are two separate widgets, so the current tab above does
        // not prove that the matching page is shown.
        QCOMPARE(F.Control<QStackedWidget>("TabControl2_Body")->currentWidget(), F.Control("TabItem1B_Video"));

        QCOMPARE(F.Control<QLabel>("LabelMediaTime")->text(), QStringLiteral("-:--:------"));
        QCOMPARE(F.Control<QLabel>("LabelMediaDuration")->text(), QStringLiteral("-:--:------"));

        QVERIFY(!F.Control("RectangleCover")->isVisible());
        QVERIFY(!F.Control("AniIndicatorCover")->isEnabled());
        QVERIFY(!F.Control<TAniIndicator>("AniIndicatorCover")->IsSpinning());

        QCOMPARE(F.Control<TScreenshotListView>("ListViewScreenshots")->Model()->Count(), 0);
        // With no rows in the list, -1 stands for no selection.
        QCOMPARE(F.Control<TScreenshotListView>("ListViewScreenshots")->Selected(), -1);

        QCOMPARE(access.StartPosition(), 0);
        QCOMPARE(access.EndPosition(), -1);
        QCOMPARE(access.StopImmediately(), false);
        QCOMPARE(access.ProcessTrackDragging(), false);

        QCOMPARE(F.Control<TStyleButton>("b1SecBackward")->Tag(), 20);
        QCOMPARE(F.Control<TStyleButton>("b1SecForward")->Tag(), 20);
        QCOMPARE(F.Control<TStyleButton>("b10SecBackward")->Tag(), 1000);
        QCOMPARE(F.Control<TStyleButton>("b10SecForward")->Tag(), 1000);

        auto* timer = F.Window->findChild<QTimer*>(QStringLiteral("Timer1"));
        // findChild() returns null when no child has that name and type, so this has to stay ahead
        // of the dereferences below.
        QVERIFY(timer);
        // It ticks only while a video plays; nothing plays in a new window.
        QVERIFY(!timer->isActive());
        QCOMPARE(timer->interval(), 100);

        const TScrollPhysics physics = F.Control<TImageViewer>("ImageViewerScreenshot")->ScrollPhysics();
        QCOMPARE(physics.Animation, false);
        QCOMPARE(physics.Averaging, true);
        QCOMPARE(physics.AutoShowing, false);
        QCOMPARE(physics.BoundsAnimation, true);
        QCOMPARE(physics.TouchTracking, Qt::Vertical | Qt::Horizontal);
    }

    // An empty hint or styleLookup is itself an expectation: the control must have none. An empty
    // text only means that the text is not compared.
    void controls_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("styleLookup");
        QTest::addColumn<QString>("text");

        // Fills the hint and lookup places in rows that need only the last argument, the text.
        const QString none;
        // The control's name doubles as the row's tag, so a failure names the control. The values
        // are streamed in the order of the addColumn() calls above and must keep that order.
        auto row = [](const char* AName, const char* AClass, const QString& sHint = {}, const QString& sLookup = {},
                      const QString& sText = {}) {
            QTest::newRow(AName) << QString::fromLatin1(AName) << QString::fromLatin1(AClass) << sHint << sLookup
                                 << sText;
        };
        row("Panel6", "QWidget");
        row("Rectangle2", "QWidget");
        row("Image1", "QLabel");
        row("StatusBar1", "QStatusBar");
        row("LabelMediaTime", "QLabel", none, none, QStringLiteral("-:--:------"));
        row("LabelMediaDuration", "QLabel", none, none, QStringLiteral("-:--:------"));
        row("tbProcess", "QSlider");
        row("ScrollBox1", "QScrollArea");
        row("PanelHead_Control", "QWidget");
        row("Button1", "TStyleButton", QStringLiteral("Open folder directory"), QStringLiteral("searchtoolbutton"));
        row("Label1", "QLabel", none, none, QStringLiteral("Select directory"));
        row("ListBoxFiles", "QListWidget");
        row("Panel1", "TClickPanel");
        row("Layout1", "QWidget");
        row("bPlay", "TStyleButton", QStringLiteral("Start/Stop video playback  (P)"), QStringLiteral("playtoolbutton"),
            QStringLiteral("Play"));
        row("b10SecBackward", "TStyleButton", QStringLiteral("Video posion rewind 1 sec.  (CTRL + LEFT)"),
            QStringLiteral("rewindtoolbutton"), QStringLiteral("10 Sec Backward"));
        row("b1SecBackward", "TStyleButton", QStringLiteral("Video posion rewind  (LEFT)"),
            QStringLiteral("arrowlefttoolbutton"), QStringLiteral("10 Sec Backward"));
        row("b1SecForward", "TStyleButton", QStringLiteral("Video posion forward  (RIGHT)"),
            QStringLiteral("arrowrighttoolbutton"), QStringLiteral("10 Sec Backward"));
        row("b10SecForward", "TStyleButton", QStringLiteral("Video posion forward 1 sec.  (CTRL + RIGHT)"),
            QStringLiteral("forwardtoolbutton"), QStringLiteral("10 Sec Forward"));
        row("Panel2", "QFrame");
        row("Layout2", "QWidget");
        row("ButtonScreenshot", "TStyleButton", QStringLiteral("Take a new screenshot  (S)"),
            QStringLiteral("cameratoolbutton"));
        row("ButtonDeleteScreenshot", "TStyleButton", QStringLiteral("DELETE the current screenshot"),
            QStringLiteral("deleteitembutton"));
        row("ListViewScreenshots", "TScreenshotListView");
        row("Splitter1", "QSplitter");
        row("Panel3", "QWidget");
        row("TabControl1_Header", "THeaderTabBar");
        row("TabControl2_Body", "QStackedWidget");
        row("TabItem1B_Video", "QWidget");
        row("Rectangle1", "QWidget");
        row("PanelMedia", "QWidget");
        row("TabItem2B_Screenshot", "QWidget");
        row("Panel4", "QWidget");
        row("ButtonItemAdd", "TStyleButton", QStringLiteral("Add a new Annotation"), QStringLiteral("additembutton"));
        row("ButtonItemDelete", "TStyleButton", QStringLiteral("DELETE the selected Annotation"),
            QStringLiteral("deleteitembutton"));
        row("Rectangle3", "QWidget");
        row("ImageViewerScreenshot", "TImageViewer");
        row("RectangleCover", "TCoverRectangle");
        row("AniIndicatorCover", "TAniIndicator");
        row("tbVolume", "QSlider");
    }

    void controls()
    {
        QFETCH(QString, name);
        QFETCH(QString, className);
        QFETCH(QString, hint);
        QFETCH(QString, styleLookup);
        QFETCH(QString, text);

        // The search covers the whole widget tree, and exactly one hit is required: a missing
        // control and a second one with the same name both fail here. It also guards first()
        // below, which needs a list that is not empty.
        const QList<QWidget*> found = F.Window->findChildren<QWidget*>(name);
        QCOMPARE(found.size(), 1);
        QWidget* control = found.first();
        // inherits() accepts subclasses too, so a "QWidget" row holds for any widget, while a row
        // with a specific class pins it down. On failure the message gives the real class.
        QVERIFY2(control->inherits(className.toLatin1()), control->metaObject()->className());
        QCOMPARE(control->toolTip(), hint);
        // A widget without such a property returns an invalid QVariant, which reads as an empty
        // string and so matches the rows with no lookup.
        QCOMPARE(control->property("styleLookup").toString(), styleLookup);
        if (!text.isEmpty()) {
            // Reading the text as a property lets labels and buttons share one check without a
            // cast to either class.
            const QVariant shown = control->property("text");
            QCOMPARE(shown.toString(), text);
        }
        // The cast gives null for anything but a button, so only rows for QAbstractButton
        // descendants may carry a lookup.
        if (!styleLookup.isEmpty())
            QVERIFY(!qobject_cast<QAbstractButton*>(control)->icon().isNull());
    }

    void nonVisualControls()
    {
        auto* dialog = F.Window->findChild<TOpenDialog*>(QStringLiteral("OpenDialogFolder"));
        QVERIFY(dialog);
        QCOMPARE(dialog->Filter(), QStringLiteral("Media files (*.jpg; *.avi)|*.jpg;*.avi|Video files (*.avi)|*.avi|"
                                                  "Image files (*.jpg)|*.jpg|All files (*.*)|*.*"));
        // A QTimer is no QWidget, so the table in controls_data() cannot cover it.
        QVERIFY(F.Window->findChild<QTimer*>(QStringLiteral("Timer1")));
    }

    void annotationButtonsHidden()
    {
        // isHidden() tells the button's own state. A check that it is not visible would also pass
        // whenever one of its parents is not shown.
        QVERIFY(F.Control("ButtonItemAdd")->isHidden());
        QVERIFY(F.Control("ButtonItemDelete")->isHidden());
    }

    void designSizes()
    {
        QCOMPARE(F.Window->size(), QSize(727, 585));
        QCOMPARE(F.Control("Panel6")->height(), 33);
        QCOMPARE(F.Control("Image1")->size(), QSize(361, 33));
        QCOMPARE(F.Control("StatusBar1")->height(), 22);
        QCOMPARE(F.Control("ScrollBox1")->width(), 241);
        QCOMPARE(F.Control<QSplitter>("Splitter1")->handleWidth(), 16);
        // Handle 0 of a QSplitter is always hidden; handle 1 is the one between the first two
        // children.
        QCOMPARE(F.Control<QSplitter>("Splitter1")->handle(1)->width(), 16);
        QCOMPARE(F.Control("PanelHead_Control")->height(), 50);
        QCOMPARE(F.Control("ListBoxFiles")->height(), 113);
        QCOMPARE(F.Control("Panel1")->height(), 12);
        QCOMPARE(F.Control("Layout1")->height(), 50);
        QCOMPARE(F.Control("Panel2")->height(), 12);
        QCOMPARE(F.Control("Layout2")->height(), 50);
        QCOMPARE(F.Control("LabelMediaTime")->width(), 96);
        QCOMPARE(F.Control("LabelMediaDuration")->width(), 96);
        for (const char* button : {"Button1", "bPlay", "b10SecBackward", "b1SecBackward", "b1SecForward",
                                   "b10SecForward", "ButtonScreenshot", "ButtonDeleteScreenshot"})
            QCOMPARE(F.Control(button)->size(), QSize(46, 46));

        // The strips' buttons, docked left in this order from their margins;
        // the delete button keeps 5 from the column's right edge.
        QCOMPARE(F.Control("Button1")->x(), 3);
        int left = 5;
        for (const char* button : {"bPlay", "b10SecBackward", "b1SecBackward", "b1SecForward", "b10SecForward"}) {
            QCOMPARE(F.Control(button)->x(), left);
            // The buttons stand edge to edge, each 46 wide, so the expected positions are 5, 51,
            // 97, 143 and 189.
            left += 46;
        }
        QCOMPARE(F.Control("ButtonScreenshot")->x(), 5);
        // QRect::right() is left + width - 1, the last column inside the button, hence the extra 1
        // after the margin of 5.
        QCOMPARE(F.Control("ButtonDeleteScreenshot")->geometry().right(), F.Control("Layout2")->width() - 5 - 1);

        THeaderTabBar* header = F.Header();
        QCOMPARE(header->height(), 48);
        QCOMPARE(header->tabRect(0).width(), 62);
        QCOMPARE(header->tabRect(1).width(), 99);
        QCOMPARE(header->tabRect(0).height(), 50);
        // 33 is the height of Panel6, so the header begins right below it.
        QCOMPARE(F.Control("TabControl1_Header")->mapTo(F.Window.get(), QPoint(0, 0)).y(), 33);

        // The thumbnail list takes what the column leaves.
        QWidget* list = F.Control("ListViewScreenshots");
        // The mapped point lies one past the list's last row, so it must equal the top of the 22
        // high status bar: 585 - 22 = 563.
        QCOMPARE(list->mapTo(F.Window.get(), QPoint(0, list->height())).y(), 585 - 22);
    }

    // Both rows keep the same margins: 702 + 24 = 726 is 1 short of 727, and 8 + 551 = 559 is 4
    // above the status bar at 563. At 1000 x 700 the bar ends at 999 and 674, again 1 and 4 short.
    // The left edge moves and the width stays, while the height takes up the growth.
    void floatingVolumeFollowsTheRightAndBottomEdges_data()
    {
        QTest::addColumn<QSize>("client");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("design size") << QSize(727, 585) << QRect(702, 8, 24, 551);
        QTest::newRow("larger") << QSize(1000, 700) << QRect(975, 8, 24, 666);
    }

    void floatingVolumeFollowsTheRightAndBottomEdges()
    {
        QFETCH(QSize, client);
        QFETCH(QRect, expected);
        F.Window->resize(client);
        // A resize may reach the window late, so the new size is awaited before anything placed by
        // it is measured.
        QTRY_COMPARE(F.Window->size(), client);
        QCOMPARE(F.Control("tbVolume")->geometry(), expected);
        // childAt() passes over hidden widgets, so the hit tests below need the bar visible. They
        // use the expected rectangle as window coordinates, which works because the bar's own
        // geometry is given in the same ones.
        QVERIFY(F.Control("tbVolume")->isVisible());
        // Nothing lies over the bar, not even the video surface laid over the window.
        for (const QPoint point : {expected.topLeft(), expected.center(), expected.bottomRight() - QPoint(0, 5)})
            QCOMPARE(F.Window->childAt(point), F.Control("tbVolume"));
    }

    void widerWindowWidensTheRightArea()
    {
        F.Window->resize(1000, 700);
        QTRY_COMPARE(F.Window->width(), 1000);
        QCOMPARE(F.Control("ScrollBox1")->width(), 241);
        // The left column keeps its 241 and the handle its 16, so the right side gets the rest:
        // 743.
        QCOMPARE(F.Control("Panel3")->width(), 1000 - 241 - 16);
    }

    void smallestWindowClipsNothing()
    {
        F.Window->resize(100, 100);
        // The request lies below the minimum in both directions, and the window must settle at
        // that minimum, not at 100 x 100.
        QTRY_COMPARE(F.Window->size(), QSize(500, 450));
        auto* column = F.Control<QScrollArea>("ScrollBox1");
        QTRY_COMPARE(column->width(), 241);
        QVERIFY(!column->verticalScrollBar()->isVisible());
        const QRect shown = column->viewport()->rect();
        for (const char* name : {"Button1", "bPlay", "b10SecBackward", "b1SecBackward", "b1SecForward",
                                 "b10SecForward", "ButtonScreenshot", "ButtonDeleteScreenshot"}) {
            QWidget* button = F.Control(name);
            // Each button is mapped into the viewport's coordinates first, since its own position
            // is relative to its parent. contains() needs the whole rectangle inside, so a button
            // cut by one pixel fails under its name.
            QVERIFY2(shown.contains(QRect(button->mapTo(column->viewport(), QPoint(0, 0)), button->size())), name);
        }
        QVERIFY(F.Control("ListViewScreenshots")->height() >= 80 + 24);
        THeaderTabBar* header = F.Header();
        // The volume bar's x is taken as a window coordinate and the tab's edge as one of the
        // header. Subtracting the header's window position brings both to the same origin, so the
        // last tab must end before the bar begins.
        QVERIFY(header->tabRect(1).right() < F.Control("tbVolume")->x() - header->mapTo(F.Window.get(), QPoint(0, 0)).x());
    }

    void coverSpansTheTabStripAndFollowsTheSplitter()
    {
        TfrmMainAccess access = F.Access();
        access.BusyCover_Show();
        QWidget* cover = F.Control("RectangleCover");
        QWidget* panel3 = F.Control("Panel3");
        // 48 is the header's height as checked in designSizes(), so the cover spans the tab strip
        // and leaves the page below it free.
        QCOMPARE(cover->geometry(), QRect(0, 0, panel3->width(), 48));

        auto* splitter = F.Control<QSplitter>("Splitter1");
        // setSizes() takes the children's widths without the handle. In a splitter 727 wide that
        // asks for 300 and 727 - 300 - 16 = 411.
        splitter->setSizes({300, splitter->width() - 300 - splitter->handleWidth()});
        QTRY_COMPARE(F.Control("ScrollBox1")->width(), 300);
        // Panel3 has another width by now, so a cover that kept its first geometry would fail
        // here.
        QCOMPARE(cover->geometry(), QRect(0, 0, panel3->width(), 48));
    }

    void leftColumnKeepsItsMinimumWidth()
    {
        auto* splitter = F.Control<QSplitter>("Splitter1");
        // A size of 0 would collapse a collapsible child altogether, so this fails if the column
        // can be dragged out of sight.
        splitter->setSizes({0, splitter->width()});
        QTRY_VERIFY(F.Control("ScrollBox1")->width() >= 20);
    }

    // Visibility, enabled state and spinning are separate states of the two widgets, and each has
    // to follow both calls.
    void busyCoverSwitchesCoverAndIndicatorTogether()
    {
        TfrmMainAccess access = F.Access();
        auto* indicator = F.Control<TAniIndicator>("AniIndicatorCover");
        access.BusyCover_Show();
        QVERIFY(F.Control("RectangleCover")->isVisible());
        QVERIFY(indicator->isEnabled());
        QVERIFY(indicator->IsSpinning());
        access.BusyCover_Hide();
        QVERIFY(!F.Control("RectangleCover")->isVisible());
        QVERIFY(!indicator->isEnabled());
        QVERIFY(!indicator->IsSpinning());
    }

    void busyCoverTakesTheTabClicks()
    {
        TfrmMainAccess access = F.Access();
        THeaderTabBar* header = F.Header();
        // The clicks go to the window, which hands them to whatever lies under
        // the pointer, as a person's clicks do.
        QWindow* window = F.Window->windowHandle();
        // Mapped to window coordinates because the click is sent to the window and not to the
        // header.
        const QPoint screenshotTab = header->mapTo(F.Window.get(), header->tabRect(1).center());

        access.BusyCover_Show();
        QTest::mouseClick(window, Qt::LeftButton, {}, screenshotTab);
        QCOMPARE(header->currentIndex(), 0);

        access.BusyCover_Hide();
        // The same click at the same point must now switch the tab. That shows the point does hit
        // the tab, so the first click failed because of the cover and not because it missed.
        QTest::mouseClick(window, Qt::LeftButton, {}, screenshotTab);
        QTRY_COMPARE(header->currentIndex(), 1);
    }

    void busyCoverIsTranslucentGrey()
    {
        QWidget* panel3 = F.Control("Panel3");
        // A spot of the strip right of the tabs and clear of the indicator and the volume bar.
        const QPoint spot(170 + 20, 24);
        // Taken before the cover is shown, as the background for the blend. Both grabs render
        // Panel3 with its children, so the second one includes the cover.
        const QColor under = panel3->grab().toImage().pixelColor(spot);

        F.Access().BusyCover_Show();
        const QColor covered = panel3->grab().toImage().pixelColor(spot);
        for (auto [top, bottom] : {std::pair {covered.red(), under.red()}, std::pair {covered.green(), under.green()},
                                   std::pair {covered.blue(), under.blue()}}) {
            // A 70 % layer of grey 112 over the old colour, worked out per channel. Over white
            // that is 78.4 + 76.5 = 154.9, and the tolerance of 3 accepts 152 to 157.
            const double expected = 0.7 * 112 + 0.3 * bottom;
            QVERIFY2(std::abs(top - expected) <= 3,
                     qPrintable(QStringLiteral("%1 over %2, expected %3").arg(top).arg(bottom).arg(expected)));
        }
    }

    void styleLookupSelectsTheIcon()
    {
        auto* play = F.Control<TStyleButton>("bPlay");
        const QImage playIcon = play->icon().pixmap(32).toImage();
        play->setProperty("styleLookup", QStringLiteral("stoptoolbutton"));
        // setProperty() with an undeclared name would merely add a dynamic property. Reading the
        // value back through the getter shows that it reached the button itself.
        QCOMPARE(play->StyleLookup(), QStringLiteral("stoptoolbutton"));
        QVERIFY(play->icon().pixmap(32).toImage() != playIcon);
        play->SetStyleLookup(QStringLiteral("playtoolbutton"));
        // The images are compared by content, so going back through the setter must give the same
        // picture as at the start, whichever way the lookup was changed.
        QCOMPARE(play->icon().pixmap(32).toImage(), playIcon);
    }

    void everyIconAndTheBannerRender_data()
    {
        QTest::addColumn<QString>("lookup");
        for (const char* lookup : {"searchtoolbutton", "playtoolbutton", "stoptoolbutton", "rewindtoolbutton",
                                   "arrowlefttoolbutton", "arrowrighttoolbutton", "forwardtoolbutton",
                                   "cameratoolbutton", "deleteitembutton", "additembutton"})
            QTest::newRow(lookup) << QString::fromLatin1(lookup);
    }

    void everyIconAndTheBannerRender()
    {
        QFETCH(QString, lookup);
        const QIcon icon = StyleIcon(lookup);
        QVERIFY(!icon.isNull());
        // An icon can be non-null and still draw nothing, so the rendered pixels are checked as
        // well.
        QVERIFY(HasOpaquePixels(icon.pixmap(32).toImage()));
        QVERIFY(HasOpaquePixels(icon.pixmap(QSize(32, 32), 2.0).toImage()));
        // At a ratio of 2 the pixmap holds 64 x 64 pixels and must carry that ratio: 64 / 2 = 32.
        // Without it the size would read as 64 and the icon would be drawn twice as large.
        QCOMPARE(icon.pixmap(QSize(32, 32), 2.0).deviceIndependentSize(), QSizeF(32, 32));
    }

    void unknownStyleLookupHasNoIcon()
    {
        // controls() relies on this: its isNull() check can expose a mistyped lookup only if
        // unknown names give a null icon.
        QVERIFY(StyleIcon(QStringLiteral("nosuchbutton")).isNull());
        QVERIFY(StyleIcon(QString()).isNull());
    }

    void bannerShowsMoreThanItsBackground()
    {
        const QImage banner = StyleBanner(QSize(361, 33), 1.0).toImage();
        QCOMPARE(banner.size(), QSize(361, 33));
        // Counts pixels by adding the comparison's 0 or 1. The banner has 361 x 33 = 11913 pixels,
        // so the bound of 100 asks for a little under 1 % of them to be light.
        int bright = 0;
        for (int y = 0; y < banner.height(); ++y)
            for (int x = 0; x < banner.width(); ++x)
                bright += qGray(banner.pixel(x, y)) > 160;
        QVERIFY2(bright > 100, qPrintable(QString::number(bright)));
    }

    void timelineHoldsMilliseconds_data()
    {
        QTest::addColumn<float>("maximum");
        QTest::addColumn<float>("value");
        QTest::addColumn<float>("readValue");
        QTest::newRow("within") << 60000.f << 59990.f << 59990.f;
        // Rounding would give 1235, so this row tells it apart from truncation.
        QTest::newRow("fraction truncated") << 60000.f << 1234.9f << 1234.f;
        QTest::newRow("past the maximum") << 60000.f << 60010.f << 60000.f;
        QTest::newRow("below zero") << 60000.f << -5.f << 0.f;
        // The value is capped at the largest int, 2147483647. The conversion to float rounds that
        // to 2147483648, so the expectation goes through the same conversion.
        QTest::newRow("beyond a slider's range") << 3.0e10f << 3.0e10f << float(std::numeric_limits<int>::max());
    }

    void timelineHoldsMilliseconds()
    {
        QFETCH(float, maximum);
        QFETCH(float, value);
        QFETCH(float, readValue);
        TfrmMainAccess access = F.Access();
        // The maximum goes first because the value is held within it, as 60010 turning into 60000
        // shows.
        access.Timeline_SetMaximum(maximum);
        access.Timeline_SetValue(value);
        QCOMPARE(access.Timeline_Value(), readValue);
    }

    void tabOrderOfThePlaybackButtons()
    {
        QWidget* widget = F.Control("bPlay");
        QStringList order {widget->objectName()};
        // Five steps from bPlay give the six names compared below.
        for (int i = 0; i < 5; ++i) {
            widget = widget->nextInFocusChain();
            // The focus chain is a ring of all the window's widgets, including hidden ones and
            // those that take no focus, so these are skipped. Any policy other than NoFocus
            // counts, even one that takes focus by click alone.
            while (widget->focusPolicy() == Qt::NoFocus || !widget->isVisible())
                widget = widget->nextInFocusChain();
            order << widget->objectName();
        }
        // After bPlay the order runs against the layout, from the rightmost button of the strip
        // back to the left, and then on to the volume bar.
        QCOMPARE(order, (QStringList {"bPlay", "b10SecForward", "b1SecForward", "b1SecBackward", "b10SecBackward",
                                      "tbVolume"}));
        QCOMPARE(F.Control("Button1")->focusPolicy(), Qt::NoFocus);
    }
};

// Supplies main() with the application object the widgets need. As the class with Q_OBJECT is
// declared in a .cpp file, its moc output has to be included below it.
QTEST_MAIN(tst_TfrmMain_Layout)
#include "tst_TfrmMain_Layout.moc"
