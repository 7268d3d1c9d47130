#pragma once
// Whether a cabinet's configured port names a port at all: a device path,
// COM1 ... COM9, rfc2217://host:port or tcp://host:port. A name that is none
// of these is reported once with the reason instead of being retried forever.

#include <optional>
#include <string>

namespace rmk40::service {

std::optional<std::string> PortNameProblem(const std::string& port);

}  // namespace rmk40::service
