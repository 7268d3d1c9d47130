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
};

}  // namespace rmk40::cabinet
