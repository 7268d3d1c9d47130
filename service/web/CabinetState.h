#pragma once
// What the board shows of one cabinet, as JSON for its pages: what
// rmk40mon's main window shows (values with their units, the thirteen lamps
// with the names the cabinet stores, the outputs, the three thresholds), and
// nothing the cabinet did not answer: an unanswered value is null, shown as
// "—", and while it does not answer every value is.

#include "service/CabinetReport.h"

#include <nlohmann/json.hpp>

#include <cstdint>

namespace rmk40::web {

// Flat, so that a live update can carry only the keys that changed.
nlohmann::json CabinetState(const service::CabinetView& cabinet);

// The keys of `now` whose values differ from `before` (all where before is
// null), with the name always.
nlohmann::json ChangedKeys(const nlohmann::json& before, const nlohmann::json& now);

// The JSON's text; a byte that is not UTF-8 (a text from a device that
// slipped through) becomes U+FFFD rather than an exception.
std::string JsonText(const nlohmann::json& value);

// Milliseconds since the epoch, as the pages' Date takes them.
std::int64_t EpochMilliseconds(std::chrono::system_clock::time_point when);

}  // namespace rmk40::web
