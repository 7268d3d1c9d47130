/*
 * Translates between alarm list positions and their control-channel names. Reading is more lenient
 * than writing: positionName() gives only the table's spelling, while positionFromName() tries
 * that, then the older spellings, then a plain number.
 */
#include "sim/AlarmPosition.h"

#include <charconv>
#include <utility>

namespace rmk40sim {

namespace {

// The machine names of the host software's alarm-source catalogue.
constexpr std::array<std::string_view, kAlarmPositions> kNames = {
    "humidity",   "temperature", "phase1",  "phase2",   "phase3",   "ups1_battery", "ups1_mains", "ups2_battery",
    "ups2_mains", "spare9",      "spare10", "digital1", "digital2", "digital3",     "security",
};

// The spellings the control channel took before, kept for existing scripts.
constexpr std::pair<std::string_view, int> kAliases[] = {
    {"ups1-battery", kUps1Battery},
    {"ups1-mains", kUps1Mains},
    {"ups2-battery", kUps2Battery},
    {"ups2-mains", kUps2Mains},
};

}  // namespace

std::string_view positionName(int position)
{
    if (position < 0 || position >= kAlarmPositions)
        return {};
    // The table follows the order of the AlarmPosition values, so the position is the index.
    return kNames[static_cast<std::size_t>(position)];
}

std::optional<int> positionFromName(std::string_view name)
{
    for (int i = 0; i < kAlarmPositions; ++i)
        if (kNames[static_cast<std::size_t>(i)] == name)
            return i;
    for (const auto& [alias, position] : kAliases)
        if (alias == name)
            return position;
    int number = -1;
    const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), number);
    // The whole text must be a number in range: "7" and "07" give 7, while "7x", "15" and an empty
    // text give nothing.
    if (ec == std::errc() && end == name.data() + name.size() && number >= 0 && number < kAlarmPositions)
        return number;
    return std::nullopt;
}

}  // namespace rmk40sim
