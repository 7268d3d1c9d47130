#pragma once
// A threshold bar the operator moved, apart from how the window shows it:
// the step is stored, counts as a change to save, and goes to the cabinet
// being watched (the demonstration's keeps it in the stored steps).

#include "app/settings/MonitorSettings.h"
#include "app/settings/SettingsChangedFlag.h"
#include "cabinet/Device.h"

#include <cstdint>

namespace rmk40 {

// Where a threshold's step is stored: TempFan, TempAlarm or HumAlarm.
std::int32_t MonitorSettings::*StoredStepOf(Threshold which);

void SetThresholdStep(MonitorSettings& settings, SettingsChangedFlag& changed, Device& cabinet, Threshold which,
                      std::int32_t index);

}  // namespace rmk40
