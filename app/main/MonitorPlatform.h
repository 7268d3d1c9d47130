#pragma once
// The platform layers the main window works through; the program passes the
// real ones, tests pass fakes.

namespace rmk40 {

class AlarmNotifier;
class Beeper;
class Clock;
class FileChooser;
class HelpViewer;
class ProcessLauncher;
class ScreenSaver;

struct MonitorPlatform {
    ProcessLauncher& launcher;
    Beeper& beeper;
    ScreenSaver& screenSaver;
    HelpViewer& help;
    const Clock& clock;
    AlarmNotifier& notifier;
    // Where files are chosen; none: the program's own Qt dialogs.
    FileChooser* fileChooser = nullptr;
};

}  // namespace rmk40
