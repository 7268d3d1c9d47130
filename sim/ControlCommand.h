#pragma once
// The simulator's control channel: one text command per line, the same for
// the program's standard input, its control socket and in-process tests.
// Every command answers with a text starting with "OK" or "ERROR".

#include "sim/DeviceModel.h"
#include "sim/SimClock.h"

#include <string>
#include <string_view>

namespace rmk40sim {

/// Runs one command line against `model`; `now` is the time used for values
/// that drift (the dump). Blank lines and lines starting with "#" answer "OK".
std::string runControlCommand(DeviceModel& model, std::string_view line, TimePoint now);

/// The command summary shown by the "help" command and by --help.
std::string controlCommandHelp();

}  // namespace rmk40sim
