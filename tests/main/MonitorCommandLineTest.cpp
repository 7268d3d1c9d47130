/*
 * Runs the monitor's command-line reader on tables of argument lists and compares the record it
 * returns; no window is opened. The first test covers whether the program starts, its exit status
 * and the text for output or error. The second covers what a successful start carries along: port
 * index, work folder and desktop flag. Each row is read afresh, so rows share no state and their
 * order is free.
 */
#include "app/main/MonitorCommandLine.h"

#include "ProgramVersion.h"

#include <gtest/gtest.h>

namespace rmk40 {
namespace {

// One argument list with the answer expected. outputStart is compared as a prefix and errorPart as
// a substring, so wording around them may change; an empty string in either demands that the text
// be empty.
struct Case {
    std::vector<std::string> arguments;
    bool starts;
    int status;
    std::string outputStart;
    std::string errorPart;
};

TEST(MonitorCommandLineTest, AnswersRefusesOrStarts)
{
    // Options that take a value consume the next argument: in "-style Fusion --help" Fusion is no
    // stray argument and the help still appears. Help ahead of an unknown option wins with status
    // 0, while a refusal gives status 2.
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
        {{"--port", "COM0"}, false, 2, "", "--port COM0 is not COM1 to COM9"},
        {{"--port", "/dev/ttyUSB0"}, false, 2, "", "--port /dev/ttyUSB0 is not COM1 to COM9"},
        {{"--port"}, false, 2, "", "--port needs a value"},
        {{"--workdir"}, false, 2, "", "--workdir needs a value"},
        {{"--workdir", ""}, false, 2, "", "--workdir needs a folder"},
    };
    for (const Case& c : cases) {
        const std::string label = c.arguments.empty() ? "(none)" : c.arguments[0];
        const MonitorCommandLine line = ReadMonitorCommandLine(c.arguments);
        EXPECT_EQ(line.startProgram, c.starts) << label;
        EXPECT_EQ(line.exitStatus, c.status) << label;
        EXPECT_EQ(line.output.substr(0, c.outputStart.size()), c.outputStart) << label;
        // An empty prefix matches any output, so the comparison above would let unexpected text
        // through; this line catches it.
        EXPECT_EQ(line.output.empty(), c.outputStart.empty()) << label;
        if (c.errorPart.empty())
            EXPECT_TRUE(line.error.empty()) << label << ": " << line.error;
        else
            EXPECT_NE(line.error.find(c.errorPart), std::string::npos) << label << ": " << line.error;
    }
}

// What an unattended station's start line sets: the port, and where the
// files lie.
TEST(MonitorCommandLineTest, PortAndFilesFolder)
{
    // The port index counts from zero, so COM1 gives 0 and com9, in lower case, gives 8. Without
    // --port it stays nullopt, which keeps "not named" apart from COM1.
    const struct {
        std::vector<std::string> arguments;
        std::optional<std::int32_t> port;
        std::string folder;
        bool desktop;
    } cases[] = {
        {{}, std::nullopt, "", false},
        {{"--port", "COM1"}, 0, "", false},
        {{"--port", "com9", "-platform", "offscreen"}, 8, "", false},
        {{"--desktop", "--port", "COM3"}, 2, "", true},
        {{"--workdir", "/var/lib/rmk40", "--port", "COM2"}, 1, "/var/lib/rmk40", false},
    };
    for (const auto& c : cases) {
        const MonitorCommandLine line = ReadMonitorCommandLine(c.arguments);
        const std::string label = c.arguments.empty() ? "(none)" : c.arguments.back();
        EXPECT_TRUE(line.startProgram) << label << ": " << line.error;
        EXPECT_EQ(line.portIndex, c.port) << label;
        EXPECT_EQ(line.workFolder, c.folder) << label;
        EXPECT_EQ(line.desktopStart, c.desktop) << label;
    }
    const std::string usage = ReadMonitorCommandLine({"--help"}).output;
    for (const char* option : {"--port COMn", "--workdir DIR", "--desktop", "$XDG_DATA_HOME/rmk40"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
}

}  // namespace
}  // namespace rmk40
