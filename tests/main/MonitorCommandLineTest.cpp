#include "app/main/MonitorCommandLine.h"

#include "ProgramVersion.h"

#include <gtest/gtest.h>

namespace rmk40 {
namespace {

struct Case {
    std::vector<std::string> arguments;
    bool starts;
    int status;
    std::string outputStart;
    std::string errorPart;
};

TEST(MonitorCommandLineTest, AnswersRefusesOrStarts)
{
    const std::vector<Case> cases = {
        {{}, true, 0, "", ""},
        {{"--help"}, false, 0, "Usage: rmk40mon", ""},
        {{"-h"}, false, 0, "Usage: rmk40mon", ""},
        {{"--version"}, false, 0, std::string("rmk40mon ") + kProgramVersion + "\n", ""},
        {{"-platform", "offscreen", "-reverse"}, true, 0, "", ""},
        {{"-style", "Fusion", "--help"}, false, 0, "Usage: rmk40mon", ""},
        {{"--frobnicate"}, false, 2, "", "unknown option: --frobnicate"},
        {{"-platform"}, false, 2, "", "-platform needs a value"},
        {{"RMK40.INI"}, false, 2, "", "unexpected argument: RMK40.INI"},
        {{"--help", "--frobnicate"}, false, 0, "Usage: rmk40mon", ""},
    };
    for (const Case& c : cases) {
        const std::string label = c.arguments.empty() ? "(none)" : c.arguments[0];
        const MonitorCommandLine line = ReadMonitorCommandLine(c.arguments);
        EXPECT_EQ(line.startProgram, c.starts) << label;
        EXPECT_EQ(line.exitStatus, c.status) << label;
        EXPECT_EQ(line.output.substr(0, c.outputStart.size()), c.outputStart) << label;
        EXPECT_EQ(line.output.empty(), c.outputStart.empty()) << label;
        if (c.errorPart.empty())
            EXPECT_TRUE(line.error.empty()) << label << ": " << line.error;
        else
            EXPECT_NE(line.error.find(c.errorPart), std::string::npos) << label << ": " << line.error;
    }
}

}  // namespace
}  // namespace rmk40
