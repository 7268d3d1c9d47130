#pragma once
// Why a port does not open, in German for the port dialog: the library and
// rmk40ctl say it in English with the system's error text. The reason is the
// system's in German (cabinet/SystemReason.h), with a hint where the operator
// can do something about it (both from the one table there).

#include <QString>

#include <string>

namespace rmk40 {

// "<device>: <reason> — <what to do>", as the library says it in English
// (for a nut:// port, a cabinet that rmk40d holds, what its login needs);
// "<device>: <reason>" for an error without a hint.
QString PortReasonText(const std::string& devicePath, int error);

}  // namespace rmk40
