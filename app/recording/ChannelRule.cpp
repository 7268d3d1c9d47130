/*
 * Builds one rule per channel from the monitor settings and applies it to a reading, giving the
 * reading unchanged or nothing.
 */
#include "app/recording/ChannelRule.h"

namespace rmk40 {

std::optional<std::int32_t> ChannelRule::ValueFor(std::int32_t reading) const
{
    if (!Recorded)
        return std::nullopt;
    // With Min 10 and Max 30 the readings 10 and 30 are left out, while 9 and 31 are recorded.
    if (OutsideOnly && reading >= Min && reading <= Max)
        return std::nullopt;
    return reading;
}

ChannelRule TemperatureRule(const MonitorSettings& s)
{
    return {s.Temp, s.TempGrenz, s.TempMin, s.TempMax};
}

ChannelRule HumidityRule(const MonitorSettings& s)
{
    return {s.Hum, s.HumGrenz, s.HumMin, s.HumMax};
}

ChannelRule PhaseRule(const MonitorSettings& s, int phase)
{
    switch (phase) {
    case 1: return {s.P1, s.P1Grenz, s.P1Min, s.P1Max};
    case 2: return {s.P2, s.P2Grenz, s.P2Min, s.P2Max};
    case 3: return {s.P3, s.P3Grenz, s.P3Min, s.P3Max};
    default: return {};
    }
}

}  // namespace rmk40
