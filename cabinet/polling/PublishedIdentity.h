#pragma once
// What a cabinet's (re-)initialisation read, as the cabinet is published:
// the identity and the names of the sources in use; texts in Windows-1252.

#include "cabinet/AlarmSources.h"
#include "cabinet/Answer.h"
#include "cabinet/CabinetIdentity.h"

#include <string>
#include <utility>
#include <vector>

namespace rmk40::cabinet {

struct PublishedIdentity {
    Answer<std::string> manufacturer, model, firmware, serial;
    std::vector<std::pair<const AlarmSource*, std::string>> names;  // sources in use
    // The door contact has no alarm of its own: its name goes with the
    // security contact's, when that is in use.
    Answer<std::string> doorName;
};

// The inputs in use of what the cabinet's watch read: a source the device
// holds no name for keeps its own, a name without answer is left out.
PublishedIdentity PublishedIdentityOf(const rmk40::CabinetIdentity& read);

}  // namespace rmk40::cabinet
