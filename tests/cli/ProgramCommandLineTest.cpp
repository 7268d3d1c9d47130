// The programs as a user or a script meets them: --help and --version on
// standard output with status 0, an unknown option named on standard error
// with status 2. rmk40mon must answer without a display.

#include "ProgramVersion.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct ProgramRun {
    int status = -1;
    std::string output;
    std::string error;
};

std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs the program with neither a display nor a Qt platform in the
// environment, so that a GUI start would fail instead of answering.
ProgramRun RunProgram(const std::string& program, const std::string& arguments)
{
    const auto base = std::filesystem::temp_directory_path() / ("rmk40-cli-" + std::to_string(::getpid()));
    const std::string out = base.string() + ".out", err = base.string() + ".err";
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " + program + " " + arguments
        + " > " + out + " 2> " + err + " < /dev/null";
    ProgramRun run;
    const int raw = std::system(command.c_str());
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.output = ReadAll(out);
    run.error = ReadAll(err);
    std::filesystem::remove(out);
    std::filesystem::remove(err);
    return run;
}

struct Case {
    std::string name;  // program name as it introduces itself
    std::string path;
};

std::vector<Case> Programs()
{
    std::vector<Case> programs = {{"rmk40sim", RMK40SIM_PROGRAM}, {"rmk40ctl", RMK40CTL_PROGRAM}};
#ifdef RMK40_EXPORTER_PROGRAM
    programs.push_back({"rmk40-exporter", RMK40_EXPORTER_PROGRAM});
#endif
#ifdef RMK40MON_PROGRAM
    programs.push_back({"rmk40mon", RMK40MON_PROGRAM});
#endif
    return programs;
}

TEST(ProgramCommandLineTest, HelpGoesToStandardOutputWithStatusZero)
{
    for (const Case& program : Programs()) {
        for (const char* option : {"--help", "-h"}) {
            const ProgramRun run = RunProgram(program.path, option);
            EXPECT_EQ(run.status, 0) << program.name << " " << option << ": " << run.error;
            EXPECT_EQ(run.output.rfind("Usage: " + program.name, 0), 0u) << program.name << ": " << run.output;
            EXPECT_NE(run.output.find("--version"), std::string::npos) << program.name;
            EXPECT_EQ(run.error, "") << program.name;
        }
    }
}

TEST(ProgramCommandLineTest, VersionIsTheProjectVersion)
{
    for (const Case& program : Programs()) {
        const ProgramRun run = RunProgram(program.path, "--version");
        EXPECT_EQ(run.status, 0) << program.name << ": " << run.error;
        EXPECT_EQ(run.output, program.name + " " + rmk40::kProgramVersion + "\n");
        EXPECT_EQ(run.error, "") << program.name;
    }
}

TEST(ProgramCommandLineTest, UnknownOptionIsNamedWithStatusTwo)
{
    for (const Case& program : Programs()) {
        const ProgramRun run = RunProgram(program.path, "--frobnicate");
        EXPECT_EQ(run.status, 2) << program.name;
        EXPECT_EQ(run.output, "") << program.name;
        EXPECT_NE(run.error.find("--frobnicate"), std::string::npos) << program.name << ": " << run.error;
    }
}

#ifdef RMK40MON_PROGRAM
// Without a display Qt would abort and send the operator to reinstall.
TEST(ProgramCommandLineTest, MonitorWithoutADisplaySaysSoWithStatusOne)
{
    const ProgramRun run = RunProgram(RMK40MON_PROGRAM, "--port COM1");
    EXPECT_EQ(run.status, 1) << run.error;
    EXPECT_EQ(run.error, "rmk40mon needs a graphical display (DISPLAY or WAYLAND_DISPLAY is not set)\n");
    EXPECT_EQ(run.output, "");
}
#endif

}  // namespace
