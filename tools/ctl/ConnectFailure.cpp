#include "tools/ctl/ConnectFailure.h"

#include "cabinet/PortProbe.h"

namespace rmk40::ctl {

// The port's own reason when it does not open, else the device's silence.
std::string ConnectFailure(int com)
{
    const std::string port = "COM" + std::to_string(com);
    const cabinet::PortProbe probe = cabinet::ProbePort(com - 1);
    if (probe.Opens() || probe.Device.empty())
        return "no RMK40 answers on " + port;
    return "cannot open " + port + ": " + probe.Reason();
}

}  // namespace rmk40::ctl
