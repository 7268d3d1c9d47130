#pragma once
// The program-wide state of the monitoring program. The main window owns the
// one instance for the whole run (beside its MonitorSettings) and hands
// references to the dialogs that need parts of it.

#include "app/settings/SettingsChangedFlag.h"

#include <array>
#include <cstdint>

namespace rmk40 {

inline constexpr int AlarmSourceCount = 15;  // positions of the AlarmStatusString
using AlarmStateTable = std::array<std::int32_t, AlarmSourceCount>;

struct ProgramState {
    bool DemoMode = false;  // decided once at start-up
    SettingsChangedFlag SettingsChanged;
    std::int32_t PortIndex = 0;
    bool ScreenSaverWasActive = false;
    AlarmStateTable AlarmState {};  // 1 while a source's alarm counts as begun
    std::int32_t LastFanStatus = 0;
    std::int32_t LastSecAlarm = 0;
    std::int32_t LastDig1Alarm = 0;
    std::int32_t DemoCycle = 40;      // demonstration counter, not reset by start-up
    char PreviousAlarmStatus[32] {};  // status text processed at the last change
};

}  // namespace rmk40
