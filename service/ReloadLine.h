#pragma once
// The one journal line of a re-read (SIGHUP): which cabinets started,
// stopped and restarted (their table changed), whose reactions changed, which NUT users came, went or changed,
// and what waits for a restart; or that nothing changed. Who may log in is
// named: the journal is where an administrator looks when a login began or
// stopped working.

#include "service/CabinetSet.h"
#include "service/Journal.h"
#include "service/UserConfig.h"

#include <optional>
#include <string>
#include <vector>

namespace rmk40::service {

// "NUT users added a; removed b; changed c", or nothing when the lists name
// the same users alike.
std::optional<std::string> UsersChange(const std::vector<NutUser>& before, const std::vector<NutUser>& after);

// restartNeeded: settings changed that the running daemon keeps (its listen
// addresses, limits and TLS).
JournalLine ReloadLine(const CabinetChanges& changes, const std::optional<std::string>& users, bool restartNeeded);

}  // namespace rmk40::service
