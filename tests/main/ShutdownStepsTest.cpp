// "Beenden" without the window: the save prompt, a failed save, the order
// of the steps that end the program.

#include "app/main/Shutdown.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rmk40 {
namespace {

// Checks the order in which EndProgram calls its steps, using callbacks that only append their
// name to one list. The two flags decide what the prompt and the save report back, and each test
// compares the whole list, so a missing, extra or misplaced step fails.
struct Recorder {
    bool answerYes = true;
    bool saveFails = false;
    std::vector<std::string> steps;

    ShutdownSteps Steps()
    {
        // Filled by position, so the order must match the members of ShutdownSteps. The callbacks
        // hold this, so the recorder must outlive them.
        return {
            [this] {
                steps.push_back("ask");
                return answerYes;
            },
            [this] {
                steps.push_back("save");
                return saveFails ? FileResult::Failure("Kann nicht nach /srv/RMK40.INI schreiben") : FileResult();
            },
            [this] { steps.push_back("stop"); },
            [this] { steps.push_back("resume"); },
            [this] { steps.push_back("held lines"); },
            [this] { steps.push_back("close"); },
            [this] { steps.push_back("screen saver"); },
        };
    }
};

using Steps = std::vector<std::string>;

TEST(ShutdownStepsTest, TheSavePromptAndTheStepsInOrder)
{
    // A "yes" gives "stop" twice: once before the save and once as the ending begins. Without a
    // change nothing is asked, so answerYes has no effect in the first two cases.
    const struct {
        bool changed;
        bool answerYes;
        bool screenSaverWasActive;
        Steps steps;
    } cases[] = {
        {false, true, false, {"stop", "held lines", "close"}},
        {false, true, true, {"stop", "held lines", "close", "screen saver"}},
        {true, false, false, {"ask", "stop", "held lines", "close"}},
        {true, true, true, {"ask", "stop", "save", "stop", "held lines", "close", "screen saver"}},
    };
    for (const auto& c : cases) {
        Recorder recorder;
        recorder.answerYes = c.answerYes;
        EXPECT_TRUE(EndProgram(c.changed, c.screenSaverWasActive, recorder.Steps()));
        EXPECT_EQ(recorder.steps, c.steps) << c.changed << c.answerYes << c.screenSaverWasActive;
    }
}

TEST(ShutdownStepsTest, AFailedSaveKeepsTheProgramPolling)
{
    Recorder recorder;
    recorder.saveFails = true;
    // The screen saver was active, yet its step must not run: after a failed save "resume"
    // replaces the rest.
    const FileResult result = EndProgram(true, true, recorder.Steps());
    EXPECT_FALSE(result);
    EXPECT_EQ(result.Text(), "Kann nicht nach /srv/RMK40.INI schreiben");
    // The outer parentheses keep the macro from splitting the list at its commas.
    EXPECT_EQ(recorder.steps, (Steps {"ask", "stop", "save", "resume"}));
}

}  // namespace
}  // namespace rmk40
