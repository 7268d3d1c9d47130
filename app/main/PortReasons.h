#pragma once
// Why a port does not open, in German for the port dialog: the library and
// rmk40ctl say it in English with the system's error text. The system errors
// an operator meets at a serial port are said here; any other keeps the
// system's own text.

#include <QString>

#include <string>

namespace rmk40 {

// "<device>: <reason> — <what to do>", as the library says it in English
// (for a nut:// port, a cabinet that rmk40d holds, what its login needs);
// "<device>: <system error text>" for an error not in the table.
QString PortReasonText(const std::string& devicePath, int error);

}  // namespace rmk40
