/*
 * Keeps the rows in one list and tells the attached views of each change: begin and end calls
 * enclose insertions, removals and clearing, and dataChanged follows a new image or tooltip.
 * Lookups by path rebuild each path from a row's two texts, while data hands out the same row role
 * by role.
 */
#include "ui/TScreenshotListModel.h"

#include "services/OrvPath.h"

TScreenshotListModel::TScreenshotListModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

QString TScreenshotListModel::FilePath(int AIndex) const
{
    // The range is tested first, so -1 from IndexOfFile gives an empty path.
    if (AIndex < 0 || AIndex >= Count() || FRows.at(AIndex).Purpose != TPurpose::Item)
        return {};
    return PathCombine(FRows.at(AIndex).Text, FRows.at(AIndex).Detail);
}

int TScreenshotListModel::IndexOfFile(const QString& sFilePath) const
{
    // An empty path is never searched for, since FilePath gives one for header rows and the first
    // header would match.
    for (int i = 0; i < Count() && !sFilePath.isEmpty(); ++i) {
        if (FilePath(i) == sFilePath)
            return i;
    }
    return -1;
}

void TScreenshotListModel::Clear()
{
    beginResetModel();
    FRows.clear();
    endResetModel();
}

void TScreenshotListModel::InsertRow(int AIndex, const TRow& ARow)
{
    Q_ASSERT(AIndex >= 0 && AIndex <= Count());
    beginInsertRows({}, AIndex, AIndex);
    FRows.insert(AIndex, ARow);
    endInsertRows();
}

void TScreenshotListModel::RemoveRow(int AIndex)
{
    Q_ASSERT(AIndex >= 0 && AIndex < Count());
    beginRemoveRows({}, AIndex, AIndex);
    FRows.removeAt(AIndex);
    endRemoveRows();
}

void TScreenshotListModel::SetImage(int AIndex, const QImage& AImage)
{
    // No range test here: AIndex must name an existing row.
    FRows[AIndex].Image = AImage;
    const QModelIndex changed = index(AIndex);
    emit dataChanged(changed, changed, {ImageRole});
}

void TScreenshotListModel::SetToolTip(int AIndex, const QString& sToolTip)
{
    FRows[AIndex].ToolTip = sToolTip;
    const QModelIndex changed = index(AIndex);
    emit dataChanged(changed, changed, {Qt::ToolTipRole});
}

int TScreenshotListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : Count();
}

QVariant TScreenshotListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= Count())
        return {};
    const TRow& row = FRows.at(index.row());
    switch (role) {
    case PurposeRole:
        return QVariant::fromValue(int(row.Purpose));
    case TextRole:
        return row.Text;
    case Qt::DisplayRole:
    case DetailRole:
        // A header's text answers for its detail, so its Detail field is not shown through these
        // roles.
        return row.Purpose == TPurpose::Header ? row.Text : PathDisplay(row.Detail);
    case ImageRole:
        return row.Image;
    case Qt::ToolTipRole:
        return row.ToolTip.isEmpty() ? QVariant() : QVariant(row.ToolTip);
    default:
        return {};
    }
}

Qt::ItemFlags TScreenshotListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Not selectable: the view keeps its own selected row.
    return Qt::ItemIsEnabled;
}
