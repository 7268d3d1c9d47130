#pragma once
// The system's reason for a failure, in German as the operator reads it: the
// one table of errno texts that the file messages and the port dialog share,
// with what the operator can do about a port that fails so. The monitor shows
// them in the operator's language (cabinet/ShownText.h). An error without a
// German text keeps the system's own message.

#include <string>

namespace rmk40 {

std::string SystemReasonText(int error);

enum class PortKind { Serial, Service };
// What the operator can do about a port that is there but does not open with
// this error (a serial port, or a nut:// port of a cabinet that rmk40d
// holds), in German; empty when nothing.
std::string SystemPortHint(int error, PortKind port);

}  // namespace rmk40
