#pragma once
// The help command: opens the program's help document in the desktop's
// viewer, as a separate process the monitor does not wait for.

#include <QString>
#include <QStringList>

#include <functional>

namespace rmk40 {

class ProcessLauncher;

class HelpViewer {
public:
    using DirectoryList = std::function<QStringList()>;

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

    explicit HelpViewer(ProcessLauncher& launcher, DirectoryList directories = DefaultDirectories);

    // The absolute path of the first help document found, empty when none.
    QString FindHelpFile() const;
    // Starts the viewer on the document. A missing document or viewer is not
    // reported; the result (false then) is for tests.
    bool Open();

private:
    ProcessLauncher& launcher_;
    DirectoryList directories_;
};

}  // namespace rmk40
