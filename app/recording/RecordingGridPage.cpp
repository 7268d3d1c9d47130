/*
 * Presents a window of consecutive source rows as a small model of its own, starting at first_.
 * Scroll bar, wheel, keys, resizing and source changes all end in SetFirst, which limits the
 * position, tells the view what changed and sets the scroll bar to match. Attach must run before
 * events or the scroll bar can move the page; until then the page follows the source with room for
 * one row.
 */
#include "app/recording/RecordingGridPage.h"

#include "app/recording/RecordingTableModel.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>

namespace rmk40 {

RecordingGridPage::RecordingGridPage(const RecordingTableModel& source, QObject* parent)
    : QAbstractTableModel(parent), source_(source)
{
    connect(&source_, &QAbstractItemModel::modelReset, this, &RecordingGridPage::FollowSource);
    connect(&source_, &QAbstractItemModel::rowsInserted, this, &RecordingGridPage::FollowSource);
    connect(&source_, &QAbstractItemModel::dataChanged, this, &RecordingGridPage::FollowSource);
    connect(&source_, &QAbstractItemModel::headerDataChanged, this, &QAbstractItemModel::headerDataChanged);
}

void RecordingGridPage::Attach(QTableView& view, QScrollBar& scrollBar)
{
    view_ = &view;
    scrollBar_ = &scrollBar;
    view.setModel(this);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.installEventFilter(this);
    view.viewport()->installEventFilter(this);
    connect(&scrollBar, &QScrollBar::valueChanged, this, &RecordingGridPage::SetFirst);
    FitToView();
}

int RecordingGridPage::LastFirst() const
{
    // With 100 source rows and 5 wholly visible ones the last page starts at 95, so the final row
    // is not cut off.
    return std::max(0, source_.rowCount() - visible_);
}

// The rows that fit follow the view's height and the grid's row height.
void RecordingGridPage::FitToView()
{
    if (!view_)
        return;
    const int rowHeight = std::max(1, view_->verticalHeader()->defaultSectionSize());
    const int height = view_->viewport()->height();
    // A viewport 105 high with rows of 20 gives visible_ 5 and rows_ 6: paging counts whole rows,
    // while the cut one is still filled.
    visible_ = std::max(1, height / rowHeight);
    rows_ = std::max(1, (height + rowHeight - 1) / rowHeight);
    FollowSource();
}

void RecordingGridPage::FollowSource()
{
    SetFirst(first_);
}

// Moving through the recording and new lines keep the operator's place in
// the page; only a page that changes its number of rows is built anew.
void RecordingGridPage::SetFirst(int first)
{
    // Callers may pass a target below 0 or past the end; the clamp also pulls the page back when
    // the source has become shorter.
    first = std::clamp(first, 0, LastFirst());
    const int rows = std::clamp(source_.rowCount() - first, 0, rows_);
    if (rows != shownRows_) {
        beginResetModel();
        first_ = first;
        shownRows_ = rows;
        endResetModel();
    } else {
        // Must be set before the signal, since data() adds first_ to the row when the view asks
        // again.
        first_ = first;
        if (rows > 0)
            emit dataChanged(index(0, 0), index(rows - 1, columnCount() - 1));
    }
    if (scrollBar_) {
        // Without the blocker, setRange and setValue could emit valueChanged and call SetFirst
        // again from inside itself.
        const QSignalBlocker quiet(scrollBar_);
        scrollBar_->setRange(0, LastFirst());
        scrollBar_->setPageStep(visible_);
        scrollBar_->setValue(first_);
    }
}

int RecordingGridPage::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : shownRows_;
}

int RecordingGridPage::columnCount(const QModelIndex& parent) const
{
    return source_.columnCount(parent);
}

QVariant RecordingGridPage::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    return source_.data(source_.index(first_ + index.row(), index.column()), role);
}

QVariant RecordingGridPage::headerData(int section, Qt::Orientation orientation, int role) const
{
    return source_.headerData(section, orientation, role);
}

Qt::ItemFlags RecordingGridPage::flags(const QModelIndex& index) const
{
    return index.isValid() ? source_.flags(source_.index(first_ + index.row(), index.column())) : Qt::NoItemFlags;
}

// Keys that would leave the page move it instead.
bool RecordingGridPage::ScrollByKey(int key, Qt::KeyboardModifiers modifiers)
{
    const int row = view_->currentIndex().row();
    switch (key) {
    case Qt::Key_Up:
        // Inside the page the view moves the current cell itself. At row 0, or at -1 with no
        // current cell, the page moves instead.
        if (row > 0)
            return false;
        SetFirst(first_ - 1);
        return true;
    case Qt::Key_Down:
        // Measured by whole rows: with visible_ 5, row 4 already scrolls, so the key does not lead
        // into the cut row below.
        if (row < visible_ - 1)
            return false;
        SetFirst(first_ + 1);
        return true;
    case Qt::Key_PageUp: SetFirst(first_ - visible_); return true;
    case Qt::Key_PageDown: SetFirst(first_ + visible_); return true;
    case Qt::Key_Home:
    case Qt::Key_End:
        if (!(modifiers & Qt::ControlModifier))
            return false;
        SetFirst(key == Qt::Key_Home ? 0 : LastFirst());
        return true;
    default: return false;
    }
}

bool RecordingGridPage::eventFilter(QObject* watched, QEvent* event)
{
    if (!view_ || !scrollBar_)
        return false;
    // The resize goes on to the view as well, which still has to lay itself out.
    if (watched == view_->viewport() && event->type() == QEvent::Resize)
        FitToView();
    if (watched == view_->viewport() && event->type() == QEvent::Wheel) {
        // The bar turns the wheel into a new value, which comes back through valueChanged to
        // SetFirst; returning true keeps the view from handling the wheel too.
        QApplication::sendEvent(scrollBar_, event);
        return true;
    }
    if (watched == view_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        return ScrollByKey(key->key(), key->modifiers());
    }
    return false;
}

}  // namespace rmk40
