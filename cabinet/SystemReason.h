#pragma once
// The system's reason for a failure, in German as the operator reads it: the
// one table of errno texts that the file messages and the port dialog share.
// An error without a German text keeps the system's own message.

#include <string>

namespace rmk40 {

std::string SystemReasonText(int error);

}  // namespace rmk40
