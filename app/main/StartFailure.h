#pragma once
// Why the cabinet on a chosen port did not start, for the status bar's
// tooltip: the driver library only says that its initialisation failed.

#include "cabinet/CabinetWatch.h"

#include <QString>

#include <cstdint>

namespace rmk40 {

// "COM1: <device>: <system error text> — <hint>" for a port that does not
// open, else "COM1 (<device>): die RMK40 antwortet nicht"; from the
// watch's look at the port.
QString StartFailureReason(std::int32_t portIndex, const cabinet::ConnectProblem& problem);

}  // namespace rmk40
