/*
 * Decides row by row whether a file dialog shows an entry, under a switch that reruns the filter
 * when it changes.
 */
#include "app/setup/ExecutableFilesFilter.h"

#include <QFileInfo>
#include <QFileSystemModel>

namespace rmk40 {

void ExecutableFilesFilter::SetExecutablesOnly(bool on)
{
    if (on == executablesOnly_)
        return;
    executablesOnly_ = on;
    invalidateFilter();
}

bool ExecutableFilesFilter::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    if (!executablesOnly_)
        return true;
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    // Another kind of source model offers no file details to judge by, so its rows pass.
    if (files == nullptr)
        return true;
    const QFileInfo file = files->fileInfo(files->index(sourceRow, 0, sourceParent));
    return file.isDir() || file.isExecutable();
}

}  // namespace rmk40
