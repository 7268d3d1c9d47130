#pragma once
// What the monitor needs from its environment before its first window: a
// display to show on, and the folder that holds its files (RMK40.INI,
// RMK40ERR.LOG, RMK40MES.DBL). Plain C++: it runs before Qt, which would
// abort without a display.

#include "app/main/MonitorCommandLine.h"

#include <functional>
#include <string>

namespace rmk40 {

// An environment variable's value, "" when it is not set.
using EnvironmentLookup = std::function<std::string(const char* name)>;
std::string ProcessEnvironment(const char* name);

// The message for standard error when no display can be reached: neither a
// display option nor QT_QPA_PLATFORM, DISPLAY or WAYLAND_DISPLAY; else "".
std::string MissingDisplayMessage(const MonitorCommandLine& line, const EnvironmentLookup& environment);

// The folder of the program's files: --workdir's; with --desktop
// $XDG_DATA_HOME/rmk40, or ~/.local/share/rmk40 when XDG_DATA_HOME is not
// set or not absolute; else "" for the current folder.
std::string WorkFolderOf(const MonitorCommandLine& line, const EnvironmentLookup& environment);

// Creates the folder when missing and makes it the current one ("" stays
// where the program started). The message naming the folder when that
// fails, else "".
std::string EnterWorkFolder(const std::string& folder);

}  // namespace rmk40
