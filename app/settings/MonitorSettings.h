#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "cabinet/AlarmSources.h"

namespace rmk40 {

inline constexpr std::size_t InputNameSize = 32;         // at most 31 characters + terminator
inline constexpr std::size_t ReactionProgramSize = 128;  // at most 127 characters + terminator

using InputName = std::array<char, InputNameSize>;
using ReactionProgram = std::array<char, ReactionProgramSize>;

// The settings record of the monitoring program. The main window holds the one
// instance for the whole run; dialogs read and write its fields directly.
// Fields are named after the settings-file keys that persist them; the fields
// of the alarm sources (reactions, switches, cached names) are arrays indexed
// by the source's row or slot in AlarmSources.def, which holds their keys. Text
// buffers are zero-filled from the start and are filled only through
// CopyText, which never writes past them. The numeric members start with the
// start-up defaults that the settings file may override.
struct MonitorSettings {
    MonitorSettings() = default;
    // Copying would split the program's one record into two that drift apart.
    MonitorSettings(const MonitorSettings&) = delete;
    MonitorSettings& operator=(const MonitorSettings&) = delete;

    // Input-name cache, used in demonstration mode only; not persisted. One
    // entry per source named by the device, by its name slot (NameCache.h).
    std::array<InputName, NameSlotCount> Names {};

    // Threshold indices: fan 0..3 (25..40 °C), temperature alarm 0..3 (35..50 °C),
    // humidity alarm 0..1 (90, 95 %). Loaded without range check.
    std::int32_t TempFan = 0;
    std::int32_t TempAlarm = 0;
    std::int32_t HumAlarm = 0;

    bool RecordingActive = false;  // not persisted

    // Recording configuration: record the quantity; only outside Min..Max ("Grenz").
    bool Temp = false;
    bool TempGrenz = false;
    std::int32_t TempMin = 20;
    std::int32_t TempMax = 35;
    bool Hum = false;
    bool HumGrenz = false;
    std::int32_t HumMin = 30;
    std::int32_t HumMax = 90;
    bool P1 = false;
    bool P1Grenz = false;
    std::int32_t P1Min = 220;
    std::int32_t P1Max = 235;
    bool P2 = false;
    bool P2Grenz = false;
    std::int32_t P2Min = 220;
    std::int32_t P2Max = 235;
    bool P3 = false;
    bool P3Grenz = false;
    std::int32_t P3Min = 220;
    std::int32_t P3Max = 235;
    std::int32_t Interval = 6;  // 0..9: 1 s, 30 s, 1 min, 5 min, 15 min, 30 min, 1 h, 6 h, 12 h, 24 h

    // Reaction programs (command lines) and whether each is started, by the
    // row of its alarm source; see ReactionTable.h.
    std::array<ReactionProgram, ReactionRowCount> ReactionPrograms {};
    std::array<bool, ReactionRowCount> ReactionSwitches {};
};

}  // namespace rmk40
