#include "app/platform/HelpViewer.h"

#include "app/platform/HelpWindow.h"
#include "app/platform/ProcessLauncher.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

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

QString HelpViewer::DesktopViewer()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return {};
    return QStandardPaths::findExecutable(ViewerProgram());
}

HelpViewer::HelpViewer(ProcessLauncher& launcher, DirectoryList directories, ViewerLookup viewer)
    : launcher_(launcher), directories_(std::move(directories)), viewer_(std::move(viewer))
{
}

HelpViewer::~HelpViewer() = default;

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
    // quoting trouble with blanks in directory names. The viewer's complaints
    // go nowhere: the operator sees the help window instead.
    const QString path = FindHelpFile();
    if (path.isEmpty())
        return false;
    const QString viewer = viewer_();
    if (viewer.isEmpty()) {
        ShowInWindow(path);
        return true;
    }
    // A viewer that ends with a failure (xdg-open without a browser, say)
    // showed nothing: the window takes over then.
    const std::weak_ptr<int> alive = running_;
    const bool started = static_cast<bool>(launcher_.StartProgramQuietly(viewer, {path}, [this, alive, path](bool ok) {
        if (alive.expired())
            return;
        --*running_;
        if (!ok)
            ShowInWindow(path);
    }));
    if (started)
        ++*running_;
    else
        ShowInWindow(path);
    return true;
}

void HelpViewer::ShowInWindow(const QString& path)
{
    if (!window_)
        window_ = std::make_unique<HelpWindow>();
    window_->ShowDocument(path);
}

}  // namespace rmk40
