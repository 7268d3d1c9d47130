#pragma once
// Why the exporter cannot listen, in words for the operator rather than the
// HTTP server's "98 (Address already in use)".

#include <string>

namespace rmk40::exporter {

// The reason for the error number, e.g. "another program listens there
// already"; the system's text for an error without advice of ours.
std::string ListenProblem(int error);

// The error number in the HTTP server's message "cannot bind to <address>:
// <number> (<text>)", or 0 when the message holds none.
int ListenErrorOf(const std::string& serverMessage);

}  // namespace rmk40::exporter
