#pragma once
// The opt-in record of the line for a technician: with RMK40_TRACE=<file> set,
// every write to and read from the port appends one line to the file, with
// the time, the direction and the bytes. A file that cannot be opened or
// written turns the trace off; it never touches the exchange itself.

#include <cstdint>
#include <string>

namespace rmk40 {

enum class TraceDirection { Sent, Received };

void TraceFrame(TraceDirection direction, const char* bytes, int32_t count);

// One trace line without its time: "TX " or "RX " and the bytes, printable
// ASCII as it is, anything else (and the backslash) as \xHH.
std::string TraceLine(TraceDirection direction, const char* bytes, int32_t count);

}  // namespace rmk40
