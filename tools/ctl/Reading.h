#pragma once
// What rmk40ctl prints: the device's identity and names, as the watch read
// them at each (re-)initialisation, and one reading per polling tick.

#include "cabinet/CabinetIdentity.h"
#include "cabinet/Snapshot.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rmk40::ctl {

struct Identity {
    // Windows-1252, as the device sent them.
    Answer<std::string> Manufacturer, Model, Firmware, Serial;
    // By key, the catalogue's machine name ("phase1", "ups1_battery", ...,
    // and "door"), in the device's order.
    std::vector<std::pair<std::string_view, Answer<std::string>>> Names;
};

struct Reading {
    std::string Time;  // ISO 8601
    // The tick's answers; none when the device did not answer it.
    std::optional<Snapshot> Answered;
};

// Every input's name, those not in use with the library's not-in-use text.
Identity IdentityOf(const CabinetIdentity& identity);

}  // namespace rmk40::ctl
