#include "app/recording/RecordingTableModel.h"

#include "app/platform/WireText.h"
#include "app/recording/RecordingCsv.h"

#include <QBrush>

#include <algorithm>
#include <limits>

namespace rmk40 {

namespace {

// A grid row count that a view can take; a file beyond it shows its first
// rows only.
int GridRowsFor(qsizetype lines)
{
    constexpr qsizetype Largest = std::numeric_limits<int>::max() - 2;
    return static_cast<int>(std::min(lines, Largest) + 2);
}

}  // namespace

RecordingTableModel::RecordingTableModel(QObject* parent) : QAbstractTableModel(parent)
{
}

void RecordingTableModel::ClearCells()
{
    beginResetModel();
    lines_.Clear();
    endResetModel();
}

RecordingLines::LoadResult RecordingTableModel::Load(const QString& path)
{
    beginResetModel();
    const RecordingLines::LoadResult result = lines_.Load(path);
    if (result != RecordingLines::LoadResult::NotOpened)
        gridRows_ = GridRowsFor(lines_.Count());
    endResetModel();
    return result;
}

QString RecordingTableModel::Cell(int gridRow, int column) const
{
    if (column < 0 || column >= ColumnCount || gridRow < 0 || gridRow >= gridRows_)
        return {};
    const std::string field = CsvField(lines_.Line(gridRow), column + 1);
    return FromWindows1252(field);
}

int RecordingTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : gridRows_ - 1;
}

int RecordingTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant RecordingTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    return Cell(index.row() + 1, index.column());
}

QVariant RecordingTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    switch (role) {
    case Qt::DisplayRole: return Cell(0, section);
    case Qt::BackgroundRole: return QBrush(FixedRowColor());
    default: return {};
    }
}

Qt::ItemFlags RecordingTableModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

}  // namespace rmk40
