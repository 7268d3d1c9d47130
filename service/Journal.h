#pragma once
// The daemon's log: one line per event, to the journal when systemd started
// the daemon (with the cabinet as a field of its own), else to stderr.

#include <string>

namespace rmk40::service {

enum class Priority { Error = 3, Warning = 4, Notice = 5, Info = 6 };

// `text` is UTF-8; `cabinet` may be empty for the daemon's own lines.
void LogLine(Priority priority, const std::string& cabinet, const std::string& text);

}  // namespace rmk40::service
