/*
 * Probes the port and returns the reason the probe gives.
 */
#include "exporter/PortProblem.h"

#include "cabinet/PortProbe.h"

namespace rmk40::exporter {

std::string PortProblem(int portIndex)
{
    return cabinet::ProbePort(portIndex).Reason();
}

}  // namespace rmk40::exporter
