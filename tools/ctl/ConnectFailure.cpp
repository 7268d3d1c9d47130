#include "tools/ctl/ConnectFailure.h"

#include "driver/PosixPort.h"

namespace rmk40::ctl {

// The port's own reason when it does not open, else the device's silence,
// with the device behind COMn: which one that is depends on RMK40_COMn.
std::string ConnectFailure(int com)
{
    const std::string port = "COM" + std::to_string(com);
    PosixPort probe;
    if (probe.PortAvailable(com - 1) || probe.LastOpenFailure().empty())
        return "no RMK40 answers on " + port + " (" + PortDevicePath(com - 1) + ")";
    return "cannot open " + port + ": " + PortFailureWithHint(probe.LastOpenFailure(), probe.LastOpenError());
}

}  // namespace rmk40::ctl
