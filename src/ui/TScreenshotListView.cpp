/*
 * Turns mouse and keyboard input into a selection held in FItemIndex, beside Qt's own selection,
 * which is switched off. Clicks, right clicks and arrow keys meet in SelectByUser, which marks the
 * choice as the user's, scrolls to it and raises Change. A left press also remembers its row, so
 * that a later move can start a drag; the release or the drag itself forgets it. Row indexes can
 * go stale as the model changes, so they are checked with IsItemRow or Selected before use.
 */
#include "ui/TScreenshotListView.h"

#include "services/OrvPath.h"
#include "ui/ScreenshotMimeData.h"
#include "ui/TScreenshotListDelegate.h"
#include "ui/TScreenshotListModel.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>

#include <utility>

namespace {

Qt::DropAction RunDrag(QDrag* ADrag, Qt::DropActions AActions)
{
    return ADrag->exec(AActions);
}

// One runner shared by all views; a function-local static, so it is built at first use.
TScreenshotListView::TDragRunner& DragRunner()
{
    static TScreenshotListView::TDragRunner runner = RunDrag;
    return runner;
}

} // namespace

TScreenshotListView::TScreenshotListView(QWidget* parent)
    : QListView(parent)
    , FModel(new TScreenshotListModel(this))
{
    setModel(FModel);
    setItemDelegate(new TScreenshotListDelegate(this));
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setUniformItemSizes(false);
    // After a reset the old index would point at an unrelated row. Insertions and removals do not
    // come through here and leave the index as it is.
    connect(FModel, &QAbstractItemModel::modelReset, this, [this] {
        FItemIndex = -1;
        FUserSelected = false;
    });
}

void TScreenshotListView::SetItemIndex(int AIndex)
{
    // Every negative value becomes -1, but the upper end is not limited; Selected does that on
    // reading.
    FItemIndex = AIndex < 0 ? -1 : AIndex;
    FUserSelected = false;
    viewport()->update();
}

int TScreenshotListView::Selected() const
{
    return FItemIndex >= 0 && FItemIndex < FModel->Count() ? FItemIndex : -1;
}

bool TScreenshotListView::IsItemRow(int AIndex) const
{
    return AIndex >= 0 && AIndex < FModel->Count()
        && FModel->Row(AIndex).Purpose == TScreenshotListModel::TPurpose::Item;
}

void TScreenshotListView::SelectByUser(int AIndex)
{
    // A second click on the user's own choice raises nothing. The same row set from code passes,
    // because SetItemIndex cleared the flag.
    if (AIndex == FItemIndex && FUserSelected)
        return;
    // SetItemIndex resets FUserSelected, so the flag must be set after it, and both before Change
    // lets a handler read or alter the selection.
    SetItemIndex(AIndex);
    FUserSelected = true;
    scrollTo(FModel->index(AIndex));
    emit Change();
}

void TScreenshotListView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QListView::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    const int row = indexAt(event->position().toPoint()).row();
    // Forgotten before the row test, so a press on a header or on empty space cannot leave an
    // earlier row ready to drag.
    FPressedRow = -1;
    if (!IsItemRow(row))
        return;
    FPressedRow = row;
    FPressedAt = event->position().toPoint();
    SelectByUser(row);
    emit ItemClickEx(row);
}

void TScreenshotListView::mouseMoveEvent(QMouseEvent* event)
{
    if (FPressedRow < 0 || !event->buttons().testFlag(Qt::LeftButton)) {
        QListView::mouseMoveEvent(event);
        return;
    }
    // With a start distance of 10, a move of 6 across and 3 down (9) is still a click; 6 and 4
    // (10) starts the drag.
    if ((event->position().toPoint() - FPressedAt).manhattanLength() < QApplication::startDragDistance())
        return;
    // Cleared before the drag runs, so one press starts at most one drag, even if moves arrive
    // while it runs.
    const int row = std::exchange(FPressedRow, -1);
    // The press selected the row; rows come and go meanwhile (a screenshot
    // written, a list rebuilt): the row dragged is the one still there.
    if (IsItemRow(row))
        DragRow(row);
}

void TScreenshotListView::mouseReleaseEvent(QMouseEvent* event)
{
    FPressedRow = -1;
    QListView::mouseReleaseEvent(event);
}

// Qt sends the second press of a double click here instead of to mousePressEvent, so ItemClickEx
// is raised once for the pair.
void TScreenshotListView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QListView::mouseDoubleClickEvent(event);
        return;
    }
    // The first click of the two selected the row already.
    const int row = indexAt(event->position().toPoint()).row();
    if (IsItemRow(row))
        emit ItemDoubleClick(row);
}

void TScreenshotListView::DragRow(int AIndex)
{
    const QString file = FModel->FilePath(AIndex);
    // The picture is the file's own PNG bytes, read as the drag starts: a
    // drop target asks for them while the drag runs.
    QByteArray png;
    QFile in;
    // A file that cannot be opened or is not a PNG leaves png empty, and the drag still goes ahead
    // with the path.
    if (PathOpenRead(in, file)) {
        png = in.readAll();
        if (!ScreenshotMimeData_IsPng(png))
            png.clear();
    }
    auto* drag = new QDrag(this);
    drag->setMimeData(ScreenshotMimeData_File(file, png, QImage()));
    const QImage thumbnail = FModel->Row(AIndex).Image;
    if (!thumbnail.isNull()) {
        drag->setPixmap(QPixmap::fromImage(thumbnail));
        // The thumbnail's size is in device pixels, the hot spot in logical ones: 400 x 100 at
        // ratio 2 is divided by 4, giving (100, 25), the centre of a 200 x 50 picture.
        drag->setHotSpot(QPoint(thumbnail.width(), thumbnail.height()) / (2 * thumbnail.devicePixelRatio()));
    }
    // Events are handled while the drag runs, so the view, and the drag as its child, may be
    // destroyed meanwhile. The guarded pointer then turns null and nothing is deleted twice.
    const QPointer<QDrag> dragged = drag;
    // Copied only: a file manager that moved the file would take the
    // screenshot away from beside its video.
    DragRunner()(drag, Qt::CopyAction);
    if (dragged)
        dragged->deleteLater();
}

void TScreenshotListView::SetDragRunner(TDragRunner ARunner)
{
    DragRunner() = ARunner ? std::move(ARunner) : RunDrag;
}

void TScreenshotListView::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    if (event->reason() == QContextMenuEvent::Mouse) {
        // indexAt expects viewport coordinates, so the global position is mapped to the viewport
        // and not to the view.
        const int row = indexAt(viewport()->mapFromGlobal(event->globalPos())).row();
        if (!IsItemRow(row))
            return;
        SelectByUser(row);
        emit ContextMenu(row, event->globalPos());
        return;
    }
    const int row = Selected();
    if (!IsItemRow(row))
        return;
    // Scrolled into view first, so that the menu opens at the row's visible place.
    scrollTo(FModel->index(row));
    emit ContextMenu(row, viewport()->mapToGlobal(visualRect(FModel->index(row)).center()));
}

void TScreenshotListView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
        event->accept();
        emit DeleteKey();
        return;
    }
    const int step = event->key() == Qt::Key_Down ? 1 : event->key() == Qt::Key_Up ? -1 : 0;
    if (step == 0 || event->modifiers() != Qt::NoModifier) {
        QListView::keyPressEvent(event);
        return;
    }
    event->accept();
    // Without a selection the walk starts just outside the list: Down from -1 tries row 0 first,
    // Up from Count() tries the last row.
    int row = Selected() < 0 ? (step > 0 ? -1 : FModel->Count()) : Selected();
    // Headers are stepped over: with row 2 selected and row 3 a header, Down selects row 4. At
    // either end the loop runs out and the selection stays.
    for (row += step; row >= 0 && row < FModel->Count(); row += step) {
        if (IsItemRow(row)) {
            SelectByUser(row);
            return;
        }
    }
}

QList<int> TScreenshotListView::VisibleRows() const
{
    QList<int> rows;
    const QRect area = viewport()->rect();
    if (area.isEmpty())
        return rows;
    const QModelIndex top = indexAt(area.topLeft());
    // When no row lies under the top left corner, the search begins at row 0 and the intersection
    // test drops what is out of view.
    for (int row = top.isValid() ? top.row() : 0; row < FModel->Count(); ++row) {
        const QRect rect = visualRect(FModel->index(row));
        // Rows run downwards, so the first one below the viewport ends the search.
        if (rect.top() > area.bottom())
            break;
        if (rect.intersects(area))
            rows << row;
    }
    return rows;
}

void TScreenshotListView::scrollContentsBy(int dx, int dy)
{
    // The base class moves the contents first, so a handler that calls VisibleRows gets the new
    // positions.
    QListView::scrollContentsBy(dx, dy);
    emit VisibleRowsChanged();
}

void TScreenshotListView::updateGeometries()
{
    QListView::updateGeometries();
    emit VisibleRowsChanged();
}
