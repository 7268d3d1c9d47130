#pragma once
// The monitor's command line, read before any window exists: --help and
// --version answer on standard output and end the program; a few of Qt's
// own display options pass through; anything else is refused with exit
// status 2, naming the argument.

#include <string>
#include <vector>

namespace rmk40 {

struct MonitorCommandLine {
    bool startProgram = true;
    int exitStatus = 0;
    std::string output;  // for standard output
    std::string error;   // for standard error
};

MonitorCommandLine ReadMonitorCommandLine(const std::vector<std::string>& arguments);

}  // namespace rmk40
