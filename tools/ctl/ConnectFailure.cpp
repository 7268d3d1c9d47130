#include "tools/ctl/ConnectFailure.h"

namespace rmk40::ctl {

std::string ConnectFailure(int com, const cabinet::ConnectProblem& problem)
{
    const std::string port = "COM" + std::to_string(com);
    if (problem.DeviceSilent())
        return "no RMK40 answers on " + port + " (" + cabinet::PortDevicePath(com - 1) + ")";
    return "cannot open " + port + ": " + problem.Port.Reason();
}

}  // namespace rmk40::ctl
