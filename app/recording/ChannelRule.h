#pragma once
// Which readings of one channel go into the recording file: none, all, or
// only those outside the band Min..Max (both limits inside the band).

#include "app/settings/MonitorSettings.h"

#include <cstdint>
#include <optional>

namespace rmk40 {

struct ChannelRule {
    bool Recorded = false;
    bool OutsideOnly = false;  // the "über Grenzwert" mode
    std::int32_t Min = 0;
    std::int32_t Max = 0;

    // The value to write for a reading, or nothing for an empty column.
    std::optional<std::int32_t> ValueFor(std::int32_t reading) const;
};

ChannelRule TemperatureRule(const MonitorSettings& settings);
ChannelRule HumidityRule(const MonitorSettings& settings);
// phase 1, 2 or 3; any other number gives a channel that records nothing.
ChannelRule PhaseRule(const MonitorSettings& settings, int phase);

}  // namespace rmk40
