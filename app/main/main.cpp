// rmk40mon: the RMK40 monitoring program.

#include "app/main/ApplicationSetup.h"
#include "app/main/MonitorCommandLine.h"
#include "app/main/ND1.h"
#include "app/main/StartEnvironment.h"
#include "app/platform/DBusNotifications.h"
#include "app/platform/DBusScreenSaver.h"
#include "app/platform/DetachedProcessLauncher.h"
#include "app/platform/HelpViewer.h"
#include "app/platform/SessionBus.h"
#include "app/platform/SystemBeeper.h"
#include "app/platform/SystemClock.h"

#include "ProgramVersion.h"

#include <QApplication>
#include <QCoreApplication>

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    // Answered before the GUI starts, so that --help works without a display.
    const rmk40::MonitorCommandLine commandLine = rmk40::ReadMonitorCommandLine({argv + 1, argv + argc});
    // Covers every command line that ends the program at once: either text may be empty, and the
    // parser has already chosen the exit status.
    if (!commandLine.startProgram) {
        std::fputs(commandLine.output.c_str(), stdout);
        std::fputs(commandLine.error.c_str(), stderr);
        return commandLine.exitStatus;
    }
    // Qt's own message without a display would send the operator to reinstall.
    const std::string noDisplay = rmk40::MissingDisplayMessage(commandLine, rmk40::ProcessEnvironment);
    if (!noDisplay.empty()) {
        std::fputs(noDisplay.c_str(), stderr);
        return 1;
    }
    // Done before any window or service exists, so whatever opens a file by relative name later
    // finds it in this folder.
    const std::string folderError = rmk40::EnterWorkFolder(rmk40::WorkFolderOf(commandLine, rmk40::ProcessEnvironment));
    if (!folderError.empty()) {
        std::fputs(folderError.c_str(), stderr);
        return 1;
    }

    // The guard has to enclose the construction of QApplication: it is made before Qt starts and
    // settled once the application object stands, ahead of the D-Bus services below.
    rmk40::SessionBusGuard noLaunchedBus;
    QApplication app(argc, argv);
    noLaunchedBus.Settle();
    rmk40::SetUpApplication();
    QApplication::setApplicationVersion(QString::fromLatin1(rmk40::kProgramVersion));

    // Declared before the window, which is handed these objects and does not own them. Locals are
    // destroyed in reverse order, so the window goes first, then the services, and QApplication
    // after them.
    rmk40::DetachedProcessLauncher launcher;
    rmk40::SystemBeeper beeper;
    rmk40::DBusScreenSaver screenSaver(QStringLiteral("rmk40mon"),
                                       QCoreApplication::translate("main", "RMK40-Schranküberwachung läuft"));
    rmk40::HelpViewer help(launcher);
    rmk40::SystemClock clock;
    rmk40::DBusNotifications notifications(QStringLiteral("rmk40mon"));

    rmk40::TForm1 mainWindow({launcher, beeper, screenSaver, help, clock, notifications});
    // Tests whether a port was given, not its value, so index 0 (COM1) counts as given.
    if (commandLine.portIndex)
        mainWindow.StartOnPort(*commandLine.portIndex);
    mainWindow.show();
    return app.exec();
}
