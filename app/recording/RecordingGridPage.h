#pragma once
// The rows of the recording that the grid has room for, and the scroll bar
// that moves them through the whole recording. A table view keeps a few
// bytes per row of its model even when it shows twenty; showing it only a
// page keeps a year-long recording at the size of its index.

#include <QAbstractTableModel>

class QScrollBar;
class QTableView;

namespace rmk40 {

class RecordingTableModel;

class RecordingGridPage : public QAbstractTableModel {
    Q_OBJECT

public:
    RecordingGridPage(const RecordingTableModel& source, QObject* parent = nullptr);

    // Shows the page in the view and lets the scroll bar move it; the
    // view's own vertical scroll bar is switched off.
    void Attach(QTableView& view, QScrollBar& scrollBar);

    // The source row shown in the page's first row.
    int First() const { return first_; }
    void SetFirst(int first);
    int Rows() const { return rows_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FollowSource();
    void FitToView();
    int LastFirst() const;
    bool ScrollByKey(int key, Qt::KeyboardModifiers modifiers);

    const RecordingTableModel& source_;
    QTableView* view_ = nullptr;
    QScrollBar* scrollBar_ = nullptr;
    int first_ = 0;
    int rows_ = 1;     // rows that fit, a partly visible one included
    int visible_ = 1;  // rows that fit whole
    int shownRows_ = 0;
};

}  // namespace rmk40
