#pragma once
// The open-file dialog's model filter that, while switched on, hides every
// file without the execute bit; folders always stay so that the operator can
// walk to the program.

#include <QSortFilterProxyModel>

namespace rmk40 {

class ExecutableFilesFilter final : public QSortFilterProxyModel {
    Q_OBJECT

public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    void SetExecutablesOnly(bool on);
    bool ExecutablesOnly() const { return executablesOnly_; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    bool executablesOnly_ = false;
};

}  // namespace rmk40
