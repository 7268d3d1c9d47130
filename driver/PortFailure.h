#pragma once
// The names of the ports and the reasons a port does not open, for every
// kind of port. The error numbers are errno values on every platform, so that
// the statuses built on them are the same; the texts are the platform's own.
// Each local port layer (PosixPort, WinPort) defines the platform's part.

#include <cstdint>
#include <string>

namespace rmk40 {

// The device path behind a port index, or "" for an index that names no port.
std::string PortDevicePath(int32_t portIndex);

// Why a port does not open, as "<device>: <system error text>"; "" when the
// index names no port at all.
std::string DescribePortFailure(const std::string& path, int error);
// The one hint for the operator that goes with an error, or "".
std::string PortFailureHint(int error);
// A reason with its hint: "<device>: <system error text> — <hint>".
std::string PortFailureWithHint(const std::string& reason, int error);
// Whether the error says the device is there but cannot be opened (no
// permission, held by another program), rather than missing altogether; for
// every kind of port, a device server's as well (rmk40_port_exists_despite).
bool PortExistsDespite(int error);

}  // namespace rmk40
