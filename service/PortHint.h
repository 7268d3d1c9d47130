#pragma once
// The service's words for a port that does not open. The driver library's
// hint for a missing device points to RMK40_COMn, where rmk40ctl and the
// board take their ports from; a cabinet of the daemon takes its port from
// the daemon's configuration, so that is where the hint points here. The
// library's other hints (the dialout group, a port held by another program)
// hold for the daemon as they stand.

#include "cabinet/PortProbe.h"

#include <string>

namespace rmk40::service {

// The probe's reason, with the hint for a missing device naming the
// cabinet's table.
std::string ServicePortReason(const cabinet::PortProbe& probe, const std::string& cabinet);

}  // namespace rmk40::service
