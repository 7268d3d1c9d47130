#pragma once
// Why a port does or does not open, asked of the system itself: the library
// only says that its initialisation failed. The probe opens the port as the
// library does (read and write, locked with flock; a port another program
// holds with TIOCEXCL refuses the open) and closes it again at once, so it must not run while this process holds the
// port.
//
// COMn is the device named by the environment variable RMK40_COMn, else
// /dev/ttyS(n-1), as the library maps it.

#include <string>

namespace rmk40::cabinet {

struct PortProbe {
    std::string Device;  // the device path; empty for an index that names no port
    int Error = 0;       // errno of the failed open or lock; 0 when the port opens

    bool Opens() const { return Error == 0; }
    // The device is there but cannot be had (no permission, held by another
    // program), rather than missing altogether.
    bool ExistsDespiteFailure() const;
    // "<device>: <system error text>", with " — <hint>" when there is one;
    // empty when the port opens.
    std::string Reason() const;
};

// The device path behind port index 0 (COM1) .. 8 (COM9), or "".
std::string PortDevicePath(int portIndex);

// Opens and closes the port once.
PortProbe ProbePort(int portIndex);

// The same by the port's name: COMn, a device path or a serial device
// server.
PortProbe ProbePortByName(const std::string& port);

// The one hint for the operator that goes with an error, or "".
std::string PortFailureHint(int error);

}  // namespace rmk40::cabinet
