#pragma once
// Which inputs the driver's alarm status text marks as absent ("X").

#include "app/main/ProgramState.h"

#include <array>

namespace rmk40 {

using AbsentInputs = std::array<bool, AlarmSourceCount>;

// Reads the marks at their fixed places in the library's 32-character status
// buffer, whatever the length of the text now in it: after a query the device
// did not answer, position 0 holds the terminator and the other positions
// keep the previous marks. status must be what RMK40GetAlarms returned, and
// is read at once because the next driver call may reuse the buffer. A null
// pointer marks nothing.
AbsentInputs AbsentInputsOf(const char* status) noexcept;

}  // namespace rmk40
