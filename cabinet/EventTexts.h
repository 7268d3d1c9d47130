#pragma once
// The texts of the event log's lines, made in one place for every front end
// that writes the log: the monitor and any service that watches a cabinet.
// A line is a time stamp (the short date, " at ", the long time, in the
// front end's own formats) followed by the event's text. Texts are
// Windows-1252, as the log file is.
//
//   21.12.99 at 14:05:09: Temperatur - Alarm !
//   21.12.99 at 14:05:09: Phase 1 - OK !
//   21.12.99 at 14:05:09: Phase 1 - OK !: Reaktion nicht gestartet: <reason>
//   21.12.99 at 14:05:09: Verbindung zur RMK40 unterbrochen !
//   21.12.99 at 14:05:19: Verbindung zur RMK40 wiederhergestellt
//   Cleared on 21.12.99 at 14:05:09 o´clock !

#include "cabinet/AlarmSources.h"

#include <string>
#include <string_view>

namespace rmk40 {

// Positions 0 to 8 and 11 to 14 of the alarm status text have lines; 9, 10
// and anything outside 0..14 have none.
bool HasEventLine(int position);

// ": " + source + " - Alarm !" / " - OK !". The source is a fixed word for
// humidity, temperature and the security contact (which begins as
// "Sicherheits" and ends as "Sicherheit"), and the caption the front end
// shows for every other source. Empty for a position without a line.
std::string AlarmBeginText(int position, std::string_view caption);
std::string AlarmEndText(int position, std::string_view caption);

// Follows an event's line, then the reason, when its reaction program did
// not start: ": Reaktion nicht gestartet: ".
std::string ReactionNotStartedText();

// When the device stops answering, and when it answers again.
std::string ConnectionLostText();
std::string ConnectionRegainedText();

// date + " at " + time.
std::string EventStamp(std::string_view date, std::string_view time);
// The one line of a freshly cleared log: "Cleared on " + stamp + " o´clock !".
std::string ClearedLine(std::string_view stamp);

}  // namespace rmk40
