#pragma once
// Why the first connect on a port failed, as one sentence for the user.

#include <string>

namespace rmk40::ctl {

// Call after the device is closed again, so a port the library still holds
// is free to be looked at.
std::string ConnectFailure(int com);

}  // namespace rmk40::ctl
