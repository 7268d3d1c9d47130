/*
 * Carries a moved threshold bar into the settings and on to the cabinet. One mapping from
 * threshold to settings field serves every store, so the setters need no case of their own.
 */
#include "app/main/ThresholdCommand.h"

#include <QCoreApplication>

namespace rmk40 {

std::int32_t MonitorSettings::*StoredStepOf(Threshold which)
{
    switch (which) {
    case Threshold::Fan: return &MonitorSettings::TempFan;
    case Threshold::TemperatureAlarm: return &MonitorSettings::TempAlarm;
    // Leaves the switch for the return below it, which gives every path a value.
    case Threshold::HumidityAlarm: break;
    }
    return &MonitorSettings::HumAlarm;
}

void StoreThresholdStep(MonitorSettings& settings, SettingsChangedFlag& changed, Threshold which, std::int32_t index)
{
    settings.*StoredStepOf(which) = index;
    changed.Set();
}

void SetThresholdStep(MonitorSettings& settings, SettingsChangedFlag& changed, Device& cabinet, Threshold which,
                      std::int32_t index)
{
    // Stored before it is sent, so the settings already hold the step while the cabinet's answer
    // is awaited.
    StoreThresholdStep(settings, changed, which, index);
    cabinet.SetThreshold(which, index);
}

QString ThresholdTitle(Threshold which)
{
    switch (which) {
    case Threshold::Fan: return QCoreApplication::translate("ThresholdCommand", "Lüfterschwellwert");
    case Threshold::TemperatureAlarm: return QCoreApplication::translate("ThresholdCommand", "Temperaturalarm");
    case Threshold::HumidityAlarm: break;
    }
    return QCoreApplication::translate("ThresholdCommand", "Feuchtealarm");
}

}  // namespace rmk40
