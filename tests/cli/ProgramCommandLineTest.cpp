// The programs as a user or a script meets them: --help and --version on
// standard output with status 0, an unknown option named on standard error
// with status 2. rmk40mon must answer without a display.

#include "ProgramVersion.h"
#include "tests/support/ChildProgram.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rmk40::test {
namespace {

// Runs the program with neither a display nor a Qt platform in the
// environment, so that a GUI start would fail instead of answering.
ProgramRun RunWithoutDisplay(const std::string& program, const std::vector<std::string>& arguments)
{
    std::vector<std::string> commandLine {program};
    commandLine.insert(commandLine.end(), arguments.begin(), arguments.end());
    ChildOptions options;
    options.unset = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
    return RunProgram(commandLine, options);
}

struct Program {
    std::string name;  // as it introduces itself
    std::string path;
    std::string usage;          // what --help begins with
    std::string unknownOption;  // standard error for --frobnicate
};

std::vector<Program> Programs()
{
    std::vector<Program> programs = {
        {"rmk40sim", RMK40SIM_PROGRAM, "Usage: rmk40sim [--baud ",
         "rmk40sim: unknown option: --frobnicate (see rmk40sim --help)\n"},
        {"rmk40ctl", RMK40CTL_PROGRAM, "Usage: rmk40ctl [--com N | --port NAME]",
         "rmk40ctl: unknown option '--frobnicate'\nTry 'rmk40ctl --help'.\n"},
    };
#ifdef RMK40_EXPORTER_PROGRAM
    programs.push_back({"rmk40-exporter", RMK40_EXPORTER_PROGRAM, "Usage: rmk40-exporter --port PORT",
                        "rmk40-exporter: unknown option '--frobnicate'\nTry 'rmk40-exporter --help'.\n"});
#endif
#ifdef RMK40MON_PROGRAM
    programs.push_back({"rmk40mon", RMK40MON_PROGRAM, "Usage: rmk40mon",
                        "rmk40mon: unknown option: --frobnicate (see rmk40mon --help)\n"});
#endif
    return programs;
}

struct Case {
    Program program;
    std::vector<std::string> arguments;
    int status;
    std::string outputStart;  // what standard output begins with
    bool help;                // the output is help, which names --version
    bool outputWhole;         // outputStart is all of it
    std::string errors;       // all of standard error
};

std::vector<Case> Cases()
{
    std::vector<Case> cases;
    for (const Program& p : Programs()) {
        cases.push_back({p, {"--help"}, 0, p.usage, true, false, ""});
        cases.push_back({p, {"-h"}, 0, p.usage, true, false, ""});
        cases.push_back({p, {"--version"}, 0, p.name + " " + kProgramVersion + "\n", false, true, ""});
        cases.push_back({p, {"--frobnicate"}, 2, "", false, true, p.unknownOption});
        if (p.name == "rmk40ctl")
            cases.push_back({p, {"check", "--help"}, 0, p.usage, true, false, ""});
    }
    return cases;
}

TEST(ProgramCommandLineTest, HelpVersionAndAnUnknownOption)
{
    for (const Case& c : Cases()) {
        std::string named = c.program.name;
        for (const std::string& argument : c.arguments)
            named += " " + argument;
        const ProgramRun run = RunWithoutDisplay(c.program.path, c.arguments);
        EXPECT_EQ(run.status, c.status) << named << ": " << run.errors;
        if (c.outputWhole) {
            EXPECT_EQ(run.output, c.outputStart) << named;
        } else {
            EXPECT_EQ(run.output.rfind(c.outputStart, 0), 0u) << named << ": " << run.output;
        }
        if (c.help) {
            EXPECT_NE(run.output.find("--version"), std::string::npos) << named << ": " << run.output;
        }
        EXPECT_EQ(run.errors, c.errors) << named;
    }
}

#ifdef RMK40MON_PROGRAM
// Without a display Qt would abort and send the operator to reinstall.
TEST(ProgramCommandLineTest, MonitorWithoutADisplaySaysSoWithStatusOne)
{
    const ProgramRun run = RunWithoutDisplay(RMK40MON_PROGRAM, {"--port", "COM1"});
    EXPECT_EQ(run.status, 1) << run.errors;
    EXPECT_EQ(run.errors, "rmk40mon needs a graphical display (DISPLAY or WAYLAND_DISPLAY is not set)\n");
    EXPECT_EQ(run.output, "");
}
#endif

}  // namespace
}  // namespace rmk40::test
