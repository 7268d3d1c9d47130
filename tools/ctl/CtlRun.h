#pragma once
// rmk40ctl's two ways of using a connected device: readings, once or every
// two seconds, and the monitoring check. Both poll through the core's
// CabinetWatch, so silence is judged and a lost device is initialised again
// as in every other front end.

#include "cabinet/CabinetWatch.h"
#include "tools/ctl/CtlOptions.h"

#include <csignal>

namespace rmk40::ctl {

// Prints the readings on standard output until the count is reached or stop
// is set. Exit status: 0 when the last reading was answered, else 1.
// The identity shown is the one the watch read at its last (re-)initialisation.
int RunReadings(cabinet::CabinetWatch& watch, const CtlOptions& options, const volatile std::sig_atomic_t& stop);

// Prints the check's line; its state is the exit status.
int RunCheck(cabinet::CabinetWatch& watch, const std::string& port);

}  // namespace rmk40::ctl
