#pragma once
// Positions of the device's alarm list (parameter "GR20") and the inputs
// behind them.

#include <array>
#include <optional>
#include <string_view>

namespace rmk40sim {

inline constexpr int kAlarmPositions = 15;

enum AlarmPosition : int {
    kHumidity = 0,
    kTemperature = 1,
    kPhase1 = 2,
    kPhase2 = 3,
    kPhase3 = 4,
    kUps1Battery = 5,
    kUps1Mains = 6,
    kUps2Battery = 7,
    kUps2Mains = 8,
    kSpare9 = 9,
    kSpare10 = 10,
    kDigital1 = 11,
    kDigital2 = 12,
    kDigital3 = 13,
    kSecurity = 14,
};

/// Control-channel name of an input, the host's machine name ("phase1",
/// "ups1_battery", ...); the spare positions 9 and 10 are named "spare9" and
/// "spare10".
std::string_view positionName(int position);

/// Position for a name of positionName(), an older spelling ("ups1-battery")
/// or a number "0".."14".
std::optional<int> positionFromName(std::string_view name);

}  // namespace rmk40sim
