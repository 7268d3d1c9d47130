#include "app/platform/HelpViewer.h"

#include "app/platform/ProcessLauncher.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <utility>

namespace rmk40 {

QStringList HelpViewer::DefaultDirectories()
{
    const QString programDirectory = QCoreApplication::applicationDirPath();
    return {programDirectory, InstalledDirectory(programDirectory), QDir::currentPath()};
}

QString HelpViewer::InstalledDirectory(const QString& programDirectory)
{
    return QDir::cleanPath(QDir(programDirectory).filePath(QStringLiteral(RMK40_HELP_FROM_PROGRAM)));
}

HelpViewer::HelpViewer(ProcessLauncher& launcher, DirectoryList directories)
    : launcher_(launcher), directories_(std::move(directories))
{
}

QString HelpViewer::FindHelpFile() const
{
    for (const QString& directory : directories_()) {
        if (directory.isEmpty())
            continue;
        const QFileInfo file(QDir(directory), FileName());
        if (file.isFile())
            return file.absoluteFilePath();
    }
    return {};
}

bool HelpViewer::Open()
{
    // The path goes to the viewer as one argument, so no length limit and no
    // quoting trouble with blanks in directory names.
    const QString path = FindHelpFile();
    if (path.isEmpty())
        return false;
    return launcher_.StartProgram(ViewerProgram(), {path});
}

}  // namespace rmk40
