#pragma once
// The alarm reactions of the settings as the watch of the cabinet takes
// them: the rows in table order, each with its source, command line and
// switch. The rows are read anew for every tick, so a change in the
// reactions dialog counts from the next alarm begin on.

#include "app/settings/MonitorSettings.h"
#include "cabinet/CabinetWatch.h"

#include <vector>

namespace rmk40 {

std::vector<cabinet::Reaction> WatchReactions(const MonitorSettings& settings);

}  // namespace rmk40
