#pragma once
// Why a port cannot be used, in the system's words: the driver library only
// says that its initialisation failed.

#include <string>

namespace rmk40::exporter {

// "<device>: <system error text> — <hint>" for a port that does not open,
// or "" when it opens (and so the device is silent).
std::string PortProblem(int portIndex);

}  // namespace rmk40::exporter
