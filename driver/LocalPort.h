#pragma once
// The port layer of this platform's own serial ports: a POSIX terminal
// device, or a Windows COM port.

#ifdef _WIN32
#include "driver/WinPort.h"
namespace rmk40 {
using LocalPort = WinPort;
}  // namespace rmk40
#else
#include "driver/PosixPort.h"
namespace rmk40 {
using LocalPort = PosixPort;
}  // namespace rmk40
#endif
