#pragma once
// Why the cabinet on a chosen port did not start, for the status bar's
// tooltip: the driver library only says that its initialisation failed.

#include <QString>

#include <cstdint>

namespace rmk40 {

// "COM1: <device>: <system error text> — <hint>" for a port that does not
// open, else "COM1 (<device>): die RMK40 antwortet nicht". The port must
// not be held by this program itself.
QString StartFailureReason(std::int32_t portIndex);

}  // namespace rmk40
