#pragma once
// "Beenden" apart from the window: whether the settings are saved, and the
// order of the steps that end the program. A save the operator asked for
// that fails keeps the program open and polling, so the cabinet stays
// watched while the operator frees the disk.

#include "app/platform/FileResult.h"

#include <functional>

namespace rmk40 {

struct ShutdownSteps {
    std::function<bool()> askSave;  // the save prompt: true for "&Ja"
    std::function<FileResult()> save;
    std::function<void()> stopPolling;
    std::function<void()> resumePolling;
    std::function<void()> offerHeldLines;  // event lines the log could not take
    std::function<void()> closeDevice;
    std::function<void()> restoreScreenSaver;
};

// Asks to save only when something was changed; the screen saver is
// restored only when the start-up switched it off. Success when the program
// may end; otherwise the failed save, and no step after it ran.
FileResult EndProgram(bool settingsChanged, bool screenSaverWasActive, const ShutdownSteps& steps);

}  // namespace rmk40
