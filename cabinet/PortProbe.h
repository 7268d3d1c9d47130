#pragma once
// Why a port does or does not open, as the library finds it (rmk40_probe):
// the port is opened as a connection would open it, and closed again at once,
// so the probe must not run while this process holds the port. The library
// understands every port name it takes, device servers included, and says
// the reason with its hint.
//
// COMn is the device named by the environment variable RMK40_COMn, else
// /dev/ttyS(n-1), as the library maps it.
//
// A nut:// port (a cabinet that rmk40d holds) opens when the service answers
// and has the cabinet, whether or not the cabinet answers it right now; it
// does not when the service is not there (ECONNREFUSED, EHOSTUNREACH,
// ETIMEDOUT) or has no such cabinet (ENOENT), and is there but refused when
// the login is (EACCES) or the name is wrong (EINVAL).

#include <optional>
#include <string>

namespace rmk40::cabinet {

struct PortProbe {
    std::string Device;  // the device path or address; empty for an index that names no port
    int Error = 0;       // errno of the failed open or lock; 0 when the port opens
    std::string Why;     // the library's reason with its hint; empty when the port opens

    bool Opens() const { return Error == 0; }
    // The device is there but cannot be had (no permission, held by another
    // program), rather than missing altogether.
    bool ExistsDespiteFailure() const;
    // "<device>: <system error text>", with " — <hint>" when there is one;
    // empty when the port opens.
    std::string Reason() const;
};

// Why the library understands no port of that name, or nothing when it
// does; names only, nothing is opened (rmk40_check_port_name). A nut:// name
// is none of the library's.
std::optional<std::string> LibraryPortNameProblem(const std::string& port);

// The device path behind port index 0 (COM1) .. 8 (COM9), or "".
std::string PortDevicePath(int portIndex);

// Opens and closes the port once.
PortProbe ProbePort(int portIndex);

// The same by the port's name: COMn, a device path or a serial device
// server.
PortProbe ProbePortByName(const std::string& port);

}  // namespace rmk40::cabinet
