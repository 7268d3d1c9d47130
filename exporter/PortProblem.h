#pragma once
// Why a port cannot be used, in the system's words: the driver library only
// says that its initialisation failed.

#include <string>

namespace rmk40::exporter {

// The reason the port behind the index cannot be opened ("No such file or
// directory"), or "" when it opens.
std::string PortProblem(int portIndex);

}  // namespace rmk40::exporter
