#pragma once
// Why the first connect on a port failed, as one sentence for the user.

#include "cabinet/CabinetWatch.h"

#include <string>

namespace rmk40::ctl {

// The port's own reason when it does not open, else the device's silence.
std::string ConnectFailure(const std::string& port, const cabinet::ConnectProblem& problem);

}  // namespace rmk40::ctl
