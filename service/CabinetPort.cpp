/*
 * Checks the form of a configured port name; no value means it is acceptable, a text says what was
 * expected.
 */
#include "service/CabinetPort.h"

#include "cabinet/ComPortName.h"

namespace rmk40::service {

std::optional<std::string> PortNameProblem(const std::string& port)
{
    if (port.rfind("rfc2217://", 0) == 0 || port.rfind("tcp://", 0) == 0 || port.front() == '/' || ComPortIndex(port))
        return std::nullopt;
    return "expected a device path (/dev/...), COM1 ... COM9, rfc2217:// or tcp://";
}

}  // namespace rmk40::service
