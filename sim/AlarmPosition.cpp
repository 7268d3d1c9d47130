#include "sim/AlarmPosition.h"

#include <charconv>

namespace rmk40sim {

namespace {

constexpr std::array<std::string_view, kAlarmPositions> kNames = {
    "humidity",   "temperature", "phase1",  "phase2",   "phase3",   "ups1-battery", "ups1-mains", "ups2-battery",
    "ups2-mains", "spare9",      "spare10", "digital1", "digital2", "digital3",     "security",
};

}  // namespace

std::string_view positionName(int position)
{
    if (position < 0 || position >= kAlarmPositions)
        return {};
    return kNames[static_cast<std::size_t>(position)];
}

std::optional<int> positionFromName(std::string_view name)
{
    for (int i = 0; i < kAlarmPositions; ++i)
        if (kNames[static_cast<std::size_t>(i)] == name)
            return i;
    int number = -1;
    const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), number);
    if (ec == std::errc() && end == name.data() + name.size() && number >= 0 && number < kAlarmPositions)
        return number;
    return std::nullopt;
}

}  // namespace rmk40sim
