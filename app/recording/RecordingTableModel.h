#pragma once
// The recording file as the viewer's grid of 7 columns: the file's first
// line is the fixed row (the horizontal header), every further line one row,
// and two empty rows close the grid. Fields are split only when a cell is
// asked for, so a long recording costs its mapped pages and a sparse index.

#include "app/recording/RecordingLines.h"

#include <QAbstractTableModel>
#include <QColor>

namespace rmk40 {

class RecordingTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    static constexpr int ColumnCount = 7;
    static constexpr int DesignRows = 2;  // the grid's rows before any load, fixed row included

    explicit RecordingTableModel(QObject* parent = nullptr);

    // Empties every cell; the number of rows stays.
    void ClearCells();
    // Loads the file; the grid then has 2 + lines rows. When the file cannot
    // be opened the grid keeps its number of rows, all empty.
    RecordingLines::LoadResult Load(const QString& path);
    // Shows what the recording appended since the load as new rows, without
    // reading the file again; a shortened or rewritten file is loaded anew.
    RecordingLines::RefreshResult Refresh();

    // The grid's row count with the fixed row, and a cell by grid row
    // (row 0 is the fixed row), as the viewer shows them. Of a line too long
    // to be read whole (a damaged file) the cell that its cut runs through
    // ends in an ellipsis.
    int GridRowCount() const { return gridRows_; }
    QString Cell(int gridRow, int column) const;
    const RecordingLines& Lines() const { return lines_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    // New lines at the end, or the whole file loaded anew.
    void LinesChanged();

private:
    RecordingLines lines_;
    int gridRows_ = DesignRows;
};

// The fixed row's background.
inline QColor FixedRowColor()
{
    return QColor(128, 128, 0);  // olive
}

}  // namespace rmk40
