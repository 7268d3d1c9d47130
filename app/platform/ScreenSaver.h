#pragma once

namespace rmk40 {

// Keeps the screen saver off while the monitor runs. Start-up asks
// SuspendIfActive() and remembers the answer as ScreenSaverWasActive;
// shutdown calls Restore() when that answer was true.
class ScreenSaver {
public:
    virtual ~ScreenSaver() = default;
    // Switches the screen saver off; true when it was active and is now held off.
    virtual bool SuspendIfActive() = 0;
    // Gives the screen saver back; harmless when nothing is held.
    virtual void Restore() = 0;
};

}  // namespace rmk40
