/*
 * Ends the program through steps the caller supplies, in fixed order; only a failed save calls the
 * end off.
 */
#include "app/main/Shutdown.h"

namespace rmk40 {

FileResult EndProgram(bool settingsChanged, bool screenSaverWasActive, const ShutdownSteps& steps)
{
    if (settingsChanged && steps.askSave()) {
        steps.stopPolling();  // no tick between the save's steps
        if (FileResult saved = steps.save(); !saved) {
            // Nothing is closed yet, so polling can carry on.
            steps.resumePolling();
            return saved;
        }
    }
    steps.stopPolling();
    steps.offerHeldLines();
    steps.closeDevice();
    if (screenSaverWasActive)
        steps.restoreScreenSaver();
    return {};
}

}  // namespace rmk40
