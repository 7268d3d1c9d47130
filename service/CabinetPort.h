#pragma once
// Whether a cabinet's configured port names a port at all: a device path,
// COM1 ... COM9, rfc2217://host:port or tcp://host:port?baud=N, as the driver
// library understands them. The configuration check refuses a name that is
// none of these, so the daemon never retries one forever.

#include <optional>
#include <string>

namespace rmk40::service {

std::optional<std::string> PortNameProblem(const std::string& port);

// The port a name stands for: COMn as the device it maps to, so that two
// cabinets on "COM1" and "/dev/ttyS0" are seen on the same port.
std::string PortIdentity(const std::string& port);

}  // namespace rmk40::service
