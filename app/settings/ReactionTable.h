#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "app/settings/MonitorSettings.h"
#include "cabinet/AlarmSources.h"

namespace rmk40 {

inline constexpr std::size_t ReactionRowCount = 13;

// The temperature row's program text when the settings file has none: a
// notice to the operator, shown in the dialog and written back as such if the
// operator saves, but no command line to start.
inline constexpr std::string_view ReactionProgramNotice = "INI-File not found !";

// Where one alarm-reaction row lives in MonitorSettings and in the settings file.
struct ReactionRowDefinition {
    char (MonitorSettings::*Program)[ReactionProgramSize];
    bool MonitorSettings::*Enabled;
    int StatusPosition;           // 0-based character of the alarm status text
    std::string_view ProgramKey;  // key in section "RMK40 Reaktionen"
    std::string_view SwitchKey;   // key in section "RMK40 Rea_Enable"
};

constexpr ReactionRowDefinition RowOfSource(char (MonitorSettings::*program)[ReactionProgramSize],
                                            bool MonitorSettings::*enabled, int position)
{
    const AlarmSource& source = AlarmSources[static_cast<std::size_t>(position)];
    return {program, enabled, position, source.ReactionKey, source.SwitchKey};
}

// The rows in their fixed order: the order of the reactions dialog from top to
// bottom and of the settings file. The keys are the sources' (the phase-3
// program is stored under "3AlarmF" but switched by "P3AlarmE"; files in the
// field carry these keys).
inline constexpr std::array<ReactionRowDefinition, ReactionRowCount> ReactionRowDefinitions = {{
    RowOfSource(&MonitorSettings::TAlarmF, &MonitorSettings::TAlarmE, 1),
    RowOfSource(&MonitorSettings::HAlarmF, &MonitorSettings::HAlarmE, 0),
    RowOfSource(&MonitorSettings::P1AlarmF, &MonitorSettings::P1AlarmE, 2),
    RowOfSource(&MonitorSettings::P2AlarmF, &MonitorSettings::P2AlarmE, 3),
    RowOfSource(&MonitorSettings::P3AlarmF, &MonitorSettings::P3AlarmE, 4),
    RowOfSource(&MonitorSettings::D1AlarmF, &MonitorSettings::D1AlarmE, 11),
    RowOfSource(&MonitorSettings::D2AlarmF, &MonitorSettings::D2AlarmE, 12),
    RowOfSource(&MonitorSettings::D3AlarmF, &MonitorSettings::D3AlarmE, 13),
    RowOfSource(&MonitorSettings::SecAlarmF, &MonitorSettings::SecAlarmE, 14),
    RowOfSource(&MonitorSettings::USV1MF, &MonitorSettings::USV1ME, 6),
    RowOfSource(&MonitorSettings::USV1BF, &MonitorSettings::USV1BE, 5),
    RowOfSource(&MonitorSettings::USV2MF, &MonitorSettings::USV2ME, 8),
    RowOfSource(&MonitorSettings::USV2BF, &MonitorSettings::USV2BE, 7),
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
