#pragma once
// A threshold bar the operator moved, apart from how the window shows it:
// the step is stored, counts as a change to save, and goes to the cabinet
// being watched (the demonstration's keeps it in the stored steps).

#include "app/settings/MonitorSettings.h"
#include "app/settings/SettingsChangedFlag.h"
#include "cabinet/Device.h"

#include <QString>

#include <cstdint>

namespace rmk40 {

// Where a threshold's step is stored: TempFan, TempAlarm or HumAlarm.
std::int32_t MonitorSettings::*StoredStepOf(Threshold which);

// Stores the step and marks the settings as changed.
void StoreThresholdStep(MonitorSettings& settings, SettingsChangedFlag& changed, Threshold which, std::int32_t index);
// Stores it and sends it, waiting for the cabinet's answer.
void SetThresholdStep(MonitorSettings& settings, SettingsChangedFlag& changed, Device& cabinet, Threshold which,
                      std::int32_t index);

// The threshold as the limits dialog names it: "Lüfterschwellwert", ...
QString ThresholdTitle(Threshold which);

}  // namespace rmk40
