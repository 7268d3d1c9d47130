/*
 * Builds a fresh QFileDialog on the stack for each request, starting in the current directory, and
 * turns its result into an absolute path or nothing. Opening a file adds a proxy model that
 * follows the selected name filter and hides files that are not executable. Writing uses no such
 * proxy, so the executablesOnly entry has no effect there.
 */
#include "app/setup/QtFileChooser.h"

#include "app/setup/ExecutableFilesFilter.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace rmk40 {

std::optional<QString> QtFileChooser::ChooseFile(QWidget* parent, const QString& title, const ChooserFilters& filters)
{
    QFileDialog dialog(parent, title, QDir::currentPath());
    // The proxy model works only in Qt's own dialog; a native one would ignore it.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    auto* executables = new ExecutableFilesFilter(&dialog);
    dialog.setProxyModel(executables);
    // The lambda refers to the caller's filters, which is sound because the connection ends with
    // the local dialog. An empty executablesOnly never switches the filter on, even if the entry
    // is empty too.
    QObject::connect(&dialog, &QFileDialog::filterSelected, executables, [executables, &filters](const QString& entry) {
        executables->SetExecutablesOnly(!filters.executablesOnly.isEmpty() && entry == filters.executablesOnly);
    });
    dialog.setNameFilters(filters.nameFilters);
    // value(0) gives an empty string for an empty list, where an index would be out of range.
    const QString selected = filters.selected.isEmpty() ? filters.nameFilters.value(0) : filters.selected;
    dialog.selectNameFilter(selected);
    // The signal reports the operator's choices in the dialog, so the entry selected at opening is
    // passed on by hand.
    executables->SetExecutablesOnly(!filters.executablesOnly.isEmpty() && selected == filters.executablesOnly);
    dialog.selectFile(QString());
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return std::nullopt;
    return QFileInfo(chosen.first()).absoluteFilePath();
}

std::optional<QString> QtFileChooser::ChooseFileToWrite(QWidget* parent, const QString& title,
                                                        const ChooserFilters& filters)
{
    QFileDialog dialog(parent, title, QDir::currentPath());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The text goes to the end of an existing file: nothing is overwritten.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Accepts a name that does not exist yet, unlike ExistingFile above.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(filters.nameFilters);
    dialog.selectNameFilter(filters.selected.isEmpty() ? filters.nameFilters.value(0) : filters.selected);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return std::nullopt;
    return QFileInfo(chosen.first()).absoluteFilePath();
}

}  // namespace rmk40
