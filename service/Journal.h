#pragma once
// The daemon's log: one line per event, to the journal when systemd started
// the daemon, else to stderr. A line about a cabinet carries the cabinet, and
// a cabinet's event what happened and to which alarm source, as fields of
// their own, so that a site filters with journalctl RMK40_CABINET=nord or
// RMK40_EVENT=begin rather than by grepping the texts.

#include <string>

namespace rmk40::service {

enum class Priority { Error = 3, Warning = 4, Notice = 5, Info = 6 };

struct JournalLine {
    Priority priority = Priority::Info;
    std::string cabinet;  // RMK40_CABINET; empty for the daemon's own lines
    std::string event;    // RMK40_EVENT; empty for a line that tells no event of a cabinet
    std::string source;   // RMK40_SOURCE, the alarm source's machine name; empty when none
    std::string text;     // UTF-8, without the cabinet's name
};

// The line's MESSAGE: the cabinet's name before the text, so that the
// journal's plain view says which cabinet without its fields.
std::string MessageOf(const JournalLine& line);

// The line as stderr carries it outside systemd: the message, and the
// priority and fields of an event in a fixed form after it,
// "rmk40d: nord: TEXT [warning event=begin source=phase1]".
std::string StderrFormOf(const JournalLine& line);

void Log(const JournalLine& line);

// A line that tells no event: `cabinet` may be empty for the daemon's own.
void LogLine(Priority priority, const std::string& cabinet, const std::string& text);

}  // namespace rmk40::service
