/*
 * Words a failed connect as a silent device or as a port that did not open.
 */
#include "tools/ctl/ConnectFailure.h"

#include "cabinet/ComPortName.h"

namespace rmk40::ctl {

std::string ConnectFailure(const std::string& port, const cabinet::ConnectProblem& problem)
{
    if (problem.DeviceSilent()) {
        const std::optional<int> index = ComPortIndex(port);
        // A port with a COM index also names its device path.
        return "no RMK40 answers on " + port + (index ? " (" + cabinet::PortDevicePath(*index) + ")" : "");
    }
    return "cannot open " + port + ": " + problem.Port.Reason();
}

}  // namespace rmk40::ctl
