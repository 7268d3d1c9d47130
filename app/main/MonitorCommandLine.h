#pragma once
// The monitor's command line, read before any window exists: --help and
// --version answer on standard output and end the program; --port starts
// without the port dialog, --workdir and --desktop choose where the files
// lie; a few of Qt's own display options pass through; anything else is
// refused with exit status 2, naming the argument.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rmk40 {

struct MonitorCommandLine {
    bool startProgram = true;
    int exitStatus = 0;
    std::string output;  // for standard output
    std::string error;   // for standard error

    // --port COMn: the port index (0 for COM1) watched without asking.
    std::optional<std::int32_t> portIndex;
    // --workdir DIR: the folder of the program's files.
    std::string workFolder;
    // --desktop: started from the desktop's menu, the files lie in the
    // desktop's data folder (unless --workdir names one).
    bool desktopStart = false;
    // -platform or -display: Qt is told where to show, whatever the
    // environment says.
    bool displayChosen = false;
};

MonitorCommandLine ReadMonitorCommandLine(const std::vector<std::string>& arguments);

}  // namespace rmk40
