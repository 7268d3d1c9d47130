#pragma once
// The program-wide state of the monitoring program. The main window owns the
// one instance for the whole run (beside its MonitorSettings) and hands
// references to the dialogs that need parts of it. Its AlarmMemory is the
// polling cycle's AlarmState and PreviousAlarmStatus: the watch of the
// cabinet keeps them here, where the reactions dialog resets them. The
// previous output states are the watch's own.

#include "app/settings/SettingsChangedFlag.h"
#include "cabinet/AlarmTracker.h"

#include <cstdint>

namespace rmk40 {

struct ProgramState : AlarmMemory {
    bool DemoMode = false;  // decided once at start-up
    SettingsChangedFlag SettingsChanged;
    std::int32_t PortIndex = 0;
    bool ScreenSaverWasActive = false;
    std::int32_t DemoCycle = 40;  // demonstration counter, not reset by start-up
};

}  // namespace rmk40
