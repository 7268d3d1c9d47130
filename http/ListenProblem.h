#pragma once
// Why the exporter cannot listen, in words for the operator rather than the
// system's "Address already in use".

#include <string>

namespace rmk40::http {

// The reason for the error number, e.g. "another program listens there
// already"; the system's text for an error without advice of ours.
std::string ListenProblem(int error);

}  // namespace rmk40::http
