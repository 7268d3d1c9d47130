#include "service/CabinetPort.h"

#include "cabinet/ComPortName.h"
#include "cabinet/PortProbe.h"

namespace rmk40::service {

std::optional<std::string> PortNameProblem(const std::string& port)
{
    // The daemon runs in /, where a relative path names no device the
    // administrator meant.
    if (port.empty() || (port.find("://") == std::string::npos && port.front() != '/' && !ComPortIndex(port)))
        return "expected a device path (/dev/...), COM1 ... COM9, rfc2217:// or tcp://";
    return cabinet::LibraryPortNameProblem(port);
}

std::string PortIdentity(const std::string& port)
{
    if (const std::optional<int> index = ComPortIndex(port))
        return cabinet::PortDevicePath(*index);
    return port;
}

}  // namespace rmk40::service
