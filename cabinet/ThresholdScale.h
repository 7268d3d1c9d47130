#pragma once
// The device's three thresholds and their steps: index 0 is the lowest step,
// each step 5 units above the one before. The device reads a threshold back
// when asked with index 9, which is also its "no answer".

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace rmk40 {

enum class Threshold { Fan, TemperatureAlarm, HumidityAlarm };

inline constexpr int ThresholdReadBack = 9;

struct ThresholdScale {
    Threshold Which;
    std::string_view MachineName;  // "fan", "temperature_alarm", "humidity_alarm"
    int First;                     // value of step 0
    int StepCount;
    std::string_view Unit;  // Windows-1252: "\260C" (degrees Celsius) or "%"

    static constexpr int StepSize = 5;

    constexpr bool HasStep(int index) const { return index >= 0 && index < StepCount; }
    constexpr int ValueOf(int index) const { return First + StepSize * index; }
    std::optional<int> IndexOf(int value) const;
    // "25°C" (Windows-1252), the caption of a step.
    std::string Caption(int index) const;
    // The track bars stand with the highest step on top: position 0 is the
    // last index.
    constexpr int BarPosition(int index) const { return StepCount - 1 - index; }
    constexpr int IndexAtBar(int position) const { return StepCount - 1 - position; }
};

inline constexpr std::array<ThresholdScale, 3> ThresholdScales = {{
    {Threshold::Fan, "fan", 25, 4, "\260C"},
    {Threshold::TemperatureAlarm, "temperature_alarm", 35, 4, "\260C"},
    {Threshold::HumidityAlarm, "humidity_alarm", 90, 2, "%"},
}};

constexpr const ThresholdScale& ScaleOf(Threshold which)
{
    return ThresholdScales[static_cast<std::size_t>(which)];
}

}  // namespace rmk40
