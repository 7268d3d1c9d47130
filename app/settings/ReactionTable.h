#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "app/settings/MonitorSettings.h"

namespace rmk40 {

inline constexpr std::size_t ReactionRowCount = 13;

// Where one alarm-reaction row lives in MonitorSettings and in the settings file.
struct ReactionRowDefinition {
    char (MonitorSettings::*Program)[ReactionProgramSize];
    bool MonitorSettings::*Enabled;
    int StatusPosition;           // 0-based character of the alarm status text
    std::string_view ProgramKey;  // key in section "RMK40 Reaktionen"
    std::string_view SwitchKey;   // key in section "RMK40 Rea_Enable"
};

// The rows in their fixed order: the order of the reactions dialog from top to
// bottom and of the settings file. The phase-3 program is stored under
// "3AlarmF" but switched by "P3AlarmE"; files in the field carry these keys.
inline constexpr std::array<ReactionRowDefinition, ReactionRowCount> ReactionRowDefinitions = {{
    {&MonitorSettings::TAlarmF, &MonitorSettings::TAlarmE, 1, "TAlarmF", "TAlarmE"},
    {&MonitorSettings::HAlarmF, &MonitorSettings::HAlarmE, 0, "HAlarmF", "HAlarmE"},
    {&MonitorSettings::P1AlarmF, &MonitorSettings::P1AlarmE, 2, "P1AlarmF", "P1AlarmE"},
    {&MonitorSettings::P2AlarmF, &MonitorSettings::P2AlarmE, 3, "P2AlarmF", "P2AlarmE"},
    {&MonitorSettings::P3AlarmF, &MonitorSettings::P3AlarmE, 4, "3AlarmF", "P3AlarmE"},
    {&MonitorSettings::D1AlarmF, &MonitorSettings::D1AlarmE, 11, "D1AlarmF", "D1AlarmE"},
    {&MonitorSettings::D2AlarmF, &MonitorSettings::D2AlarmE, 12, "D2AlarmF", "D2AlarmE"},
    {&MonitorSettings::D3AlarmF, &MonitorSettings::D3AlarmE, 13, "D3AlarmF", "D3AlarmE"},
    {&MonitorSettings::SecAlarmF, &MonitorSettings::SecAlarmE, 14, "SecAlarmF", "SecAlarmE"},
    {&MonitorSettings::USV1MF, &MonitorSettings::USV1ME, 6, "USV1MF", "USV1ME"},
    {&MonitorSettings::USV1BF, &MonitorSettings::USV1BE, 5, "USV1BF", "USV1BE"},
    {&MonitorSettings::USV2MF, &MonitorSettings::USV2ME, 8, "USV2MF", "USV2ME"},
    {&MonitorSettings::USV2BF, &MonitorSettings::USV2BE, 7, "USV2BF", "USV2BE"},
}};

// One row seen through the settings record: its program buffer (fill it with
// CopyText), its switch and the status position of its alarm source.
struct ReactionRow {
    std::span<char, ReactionProgramSize> Program;
    bool& Enabled;
    int StatusPosition;

    std::string_view ProgramText() const noexcept;
};

struct ConstReactionRow {
    std::span<const char, ReactionProgramSize> Program;
    const bool& Enabled;
    int StatusPosition;

    std::string_view ProgramText() const noexcept;
};

// The thirteen rows of settings, in table order. The views refer to settings
// and stay valid as long as it lives.
std::array<ReactionRow, ReactionRowCount> ReactionTable(MonitorSettings& settings) noexcept;
std::array<ConstReactionRow, ReactionRowCount> ReactionTable(const MonitorSettings& settings) noexcept;

}  // namespace rmk40
