/*
 * Stores a moved threshold, marks the settings as changed and then passes the step to the cabinet.
 */
#include "app/main/ThresholdCommand.h"

namespace rmk40 {

// The result is a pointer to member, naming a field without being tied to one settings object.
std::int32_t MonitorSettings::*StoredStepOf(Threshold which)
{
    switch (which) {
    case Threshold::Fan: return &MonitorSettings::TempFan;
    case Threshold::TemperatureAlarm: return &MonitorSettings::TempAlarm;
    case Threshold::HumidityAlarm: break;
    }
    return &MonitorSettings::HumAlarm;
}

void SetThresholdStep(MonitorSettings& settings, SettingsChangedFlag& changed, Device& cabinet, Threshold which,
                      std::int32_t index)
{
    settings.*StoredStepOf(which) = index;
    changed.Set();
    cabinet.SetThreshold(which, index);
}

}  // namespace rmk40
