#include "exporter/PortProblem.h"

#include "driver/PosixPort.h"

namespace rmk40::exporter {

std::string PortProblem(int portIndex)
{
    PosixPort probe;
    if (probe.PortAvailable(portIndex) || probe.LastOpenFailure().empty())
        return {};
    return PortFailureWithHint(probe.LastOpenFailure(), probe.LastOpenError());
}

}  // namespace rmk40::exporter
