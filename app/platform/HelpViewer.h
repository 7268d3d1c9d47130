#pragma once
// The help command: opens the program's help document in the desktop's
// viewer, as a separate process the monitor does not wait for, and in a help
// window of the program when no viewer can be started.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace rmk40 {

class HelpWindow;
class ProcessLauncher;

class HelpViewer {
public:
    using DirectoryList = std::function<QStringList()>;
    // The viewer program to start, empty when none can show a document here.
    using ViewerLookup = std::function<QString()>;

    // The help document delivered beside the program.
    static QString FileName() { return QStringLiteral("Rmk40.html"); }
    // The desktop's "open this document" program.
    static QString ViewerProgram() { return QStringLiteral("xdg-open"); }
    // Where the document is looked for, in this order: the program's own
    // directory, the installed data directory beside it (../share/rmk40mon),
    // then the current directory (all as they are at the call).
    static QStringList DefaultDirectories();
    // The installed data directory for a program in programDirectory.
    static QString InstalledDirectory(const QString& programDirectory);
    // The desktop's viewer on PATH, provided a desktop session runs (it has
    // nothing to open a window on otherwise).
    static QString DesktopViewer();

    explicit HelpViewer(ProcessLauncher& launcher, DirectoryList directories = DefaultDirectories,
                        ViewerLookup viewer = DesktopViewer);
    ~HelpViewer();

    // The absolute path of the first help document found, empty when none.
    QString FindHelpFile() const;
    // Shows the document: in the viewer, or in the help window when there is
    // no viewer, it cannot be started or it ends with a failure (which is
    // seen later, on the window thread). Neither blocks nor reports anything;
    // false (for tests) when there is no document.
    bool Open();
    // Viewers started by Open() that have not ended yet.
    int ViewersRunning() const { return *running_; }
    // The help window once it was needed, else null.
    HelpWindow* Window() const { return window_.get(); }

private:
    void ShowInWindow(const QString& path);

    ProcessLauncher& launcher_;
    DirectoryList directories_;
    ViewerLookup viewer_;
    std::unique_ptr<HelpWindow> window_;
    // Shared with the viewers' end watches, which outlive this object when
    // the launcher does.
    std::shared_ptr<int> running_ = std::make_shared<int>(0);
};

}  // namespace rmk40
