#pragma once
// What a cabinet's (re-)initialisation read: the identity and the names of
// the sources in use; texts in Windows-1252.

#include "cabinet/AlarmSources.h"
#include "cabinet/Answer.h"

#include <string>
#include <utility>
#include <vector>

namespace rmk40::cabinet {

struct CabinetIdentity {
    Answer<std::string> manufacturer, model, firmware, serial;
    std::vector<std::pair<const AlarmSource*, std::string>> names;  // sources in use
    // The door contact has no alarm of its own: its name goes with the
    // security contact's, when that is in use.
    Answer<std::string> doorName;
};

}  // namespace rmk40::cabinet
