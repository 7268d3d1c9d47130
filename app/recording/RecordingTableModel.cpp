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
    // Leaves room for the two added rows, so the sum cannot exceed an int.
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
    // After a failed load the lines are empty but the row count stays, so the grid shows blank
    // rows.
    if (result != RecordingLines::LoadResult::NotOpened)
        gridRows_ = GridRowsFor(lines_.Count());
    endResetModel();
    return result;
}

RecordingLines::RefreshResult RecordingTableModel::Refresh()
{
    const qsizetype before = lines_.Count();
    const RecordingLines::RefreshResult result = lines_.Refresh();
    // With no lines before, gridRows_ may still be the count of an earlier file, so rows cannot
    // simply be inserted; the model is reset instead.
    const bool firstLines = result == RecordingLines::RefreshResult::Appended && before == 0;
    if (result == RecordingLines::RefreshResult::Replaced || firstLines) {
        beginResetModel();
        gridRows_ = GridRowsFor(lines_.Count());
        endResetModel();
        emit LinesChanged();
        return result;
    }
    if (result != RecordingLines::RefreshResult::Appended)
        return result;
    // The last line may have been half written; it shows in full now.
    if (before >= 2)
        emit dataChanged(index(static_cast<int>(before - 2), 0), index(static_cast<int>(before - 2), ColumnCount - 1));
    const int rows = GridRowsFor(lines_.Count());
    // Equal counts mean that only the last line grew, so no row is added.
    if (rows > gridRows_) {
        // Model row r shows line r + 1; new lines go in before the two empty rows.
        const int first = std::max(gridRows_ - 3, 0);
        // With 10 lines gridRows_ is 12 and the empty model rows are 9 and 10. Three more lines
        // make rows 15, and model rows 9 to 11 are inserted before them.
        beginInsertRows(QModelIndex(), first, first + rows - gridRows_ - 1);
        gridRows_ = rows;
        endInsertRows();
    }
    emit LinesChanged();
    return result;
}

QString RecordingTableModel::Cell(int gridRow, int column) const
{
    if (column < 0 || column >= ColumnCount || gridRow < 0 || gridRow >= gridRows_)
        return {};
    bool cut = false;
    const std::string line = lines_.Line(gridRow, &cut);
    const QString field = FromWindows1252(CsvField(line, column + 1));
    // The field the cut runs through ends in an ellipsis, so that a damaged
    // file's line does not pass for a whole one.
    const bool lastField = std::count(line.begin(), line.end(), ',') == column;
    return cut && lastField ? field + QChar(0x2026) : field;
}

int RecordingTableModel::rowCount(const QModelIndex& parent) const
{
    // Cells have no children, so a valid parent has no rows.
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
