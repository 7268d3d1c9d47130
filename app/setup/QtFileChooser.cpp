#include "app/setup/QtFileChooser.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace rmk40 {

std::optional<QString> QtFileChooser::ChooseFile(QWidget* parent, const QString& title, const QStringList& nameFilters)
{
    QFileDialog dialog(parent, title, QDir::currentPath());
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(nameFilters);
    dialog.selectFile(QString());
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return std::nullopt;
    return QFileInfo(chosen.first()).absoluteFilePath();
}

}  // namespace rmk40
