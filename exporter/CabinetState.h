#pragma once
// What one poll of a cabinet got, and what its initialisation read.

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace rmk40::exporter {

constexpr int kStatusPositions = 15;

struct CabinetReading {
    std::optional<std::string> status;  // the alarm status text
    std::optional<int> temperatureCelsius;
    std::optional<int> humidityPercent;
    std::array<std::optional<int>, 3> phaseVolts;  // absent also for a phase not in use
    std::optional<bool> fan, securityAlarm, digital1;
    std::optional<int> fanLevel, temperatureAlarmLevel, humidityAlarmLevel;
};

struct CabinetIdentity {
    std::string manufacturer, model, firmware, serial;       // Windows-1252
    std::vector<std::pair<std::string, std::string>> names;  // machine name, name on the device
};

}  // namespace rmk40::exporter
