#pragma once
// The program-wide state of the monitoring program. The main window owns the
// one instance for the whole run (beside its MonitorSettings) and hands
// references to the dialogs that need parts of it. The alarms that count as
// begun and the last status processed are the cabinet watch's own, as are
// the previous output states.

#include "app/settings/SettingsChangedFlag.h"

#include <cstdint>

namespace rmk40 {

struct ProgramState {
    bool DemoMode = false;  // decided once at start-up
    SettingsChangedFlag SettingsChanged;
    std::int32_t PortIndex = 0;
    bool ScreenSaverWasActive = false;
    std::int32_t DemoCycle = 40;  // demonstration counter, not reset by start-up
};

}  // namespace rmk40
