// RMK40.DLL as Windows programs use it: the 32- and 64-bit builds run under
// Wine, their COM1 the simulator's pseudo-terminal on Linux (mapped in the
// tests' Wine prefix, wine-prefix.sh). rmk40call.exe makes the calls a test
// names and prints their results, one line each.

#include "tests/support/ChildProgram.h"
#include "tests/support/LocalHttp.h"
#include "tests/support/RealPeer.h"
#include "tests/support/Ser2net.h"
#include "tests/support/SimulatedCabinet.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace rmk40::test {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

struct Build {
    const char* arch;
    const char* bin;  // RMK40.DLL and the programs
};

void PrintTo(const Build& build, std::ostream* out)
{
    *out << build.arch;
}

// A program's output with the line ends of the C runtime's text mode
// (CR LF) as on Linux.
std::string LinuxLineEnds(std::string text)
{
    for (auto at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at))
        text.erase(at, 1);
    return text;
}

Lines SplitLines(const std::string& text)
{
    Lines lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line.empty() || line.back() != '\r' ? line : line.substr(0, line.size() - 1));
    return lines;
}

// The path of a Linux file as a Windows program names it.
std::string WindowsPath(const fs::path& path)
{
    return "Z:" + path.string();
}

ChildOptions WineOptions()
{
    ChildOptions options;
    options.unset = {"DISPLAY", "WAYLAND_DISPLAY"};
    options.set = {"WINEPREFIX=" + (fs::path(RMK40_WINE_DIR) / "prefix").string(), "WINEDEBUG=-all",
                   "WINEDLLOVERRIDES=mscoree,mshtml=", "LANG=C.UTF-8"};
    return options;
}

// Holds the lock that Linux programs take on a terminal they open (flock,
// as the library's POSIX port does). Wine's COM port takes none, so without
// it a Linux program could open the simulator's pseudo-terminal beside the
// Windows program: one whose own terminal of that number has gone, say,
// opening it again by its old name.
class LineLock {
public:
    explicit LineLock(const fs::path& device) : fd_(::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC))
    {
    }
    ~LineLock()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    LineLock(const LineLock&) = delete;
    LineLock& operator=(const LineLock&) = delete;
    bool Held() const { return fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0; }

private:
    int fd_;
};

class UnderWine : public ::testing::TestWithParam<Build> {
protected:
    void SetUp() override
    {
        RMK40_REQUIRE_PEER(fs::exists(RMK40_WINE_PROGRAM), "wine");
        RMK40_REQUIRE_PEER(fs::exists(fs::path(RMK40_WINE_DIR) / "prefix"), "the Wine prefix of the tests");
        ASSERT_TRUE(fs::exists(Bin("RMK40.DLL"))) << Bin("RMK40.DLL");
        ASSERT_TRUE(cabinet.start()) << cabinet.process.Log();
        lock = std::make_unique<LineLock>(cabinet.link());
        ASSERT_TRUE(lock->Held()) << cabinet.link();
    }

    std::string Bin(const std::string& file) const { return std::string(GetParam().bin) + "/" + file; }
    std::vector<std::string> Command(const std::string& program, const Lines& arguments) const
    {
        std::vector<std::string> command {RMK40_WINE_PROGRAM, Bin(program)};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return command;
    }
    ProgramRun Calls(const Lines& calls) const { return RunProgram(Command("rmk40call.exe", calls), WineOptions()); }

    SimulatedCabinet cabinet {RMK40SIM_PROGRAM, fs::path(RMK40_WINE_DIR) / "sim"};
    std::unique_ptr<LineLock> lock;
    TemporaryDirectory files;
};

TEST_P(UnderWine, TheExportsAnswerAsTheDeviceAfterTheSpeedIsNegotiatedUp)
{
    for (const char* setting :
         {"speed 2400", "temp 77F", "hum 57", "phases 231 229 300", "raise humidity", "input digital2 on"})
        ASSERT_EQ(cabinet.send(setting).rfind("OK", 0), 0u) << setting;
    struct Call {
        Lines call;
        std::string result;
    };
    const Call calls[] = {
        {{"init", "0"}, "init=1"},
        {{"model"}, "model=RMK40"},
        {{"manufact"}, "manufact=Talvorn"},
        {{"serident"}, "serident=RMK40-0815-4711"},
        {{"softver"}, "softver=2.1"},
        {{"temp"}, "temp=25"},
        {{"hum"}, "hum=57"},
        {{"phase", "0"}, "phase=231"},
        {{"phase", "1"}, "phase=229"},
        {{"alarms"}, "alarms=1000X0000000100"},
        {{"tempfan", "2"}, "tempfan=2"},
        {{"tempfan", "9"}, "tempfan=2"},
        {{"humalarm", "1"}, "humalarm=1"},
        {{"humalarm", "9"}, "humalarm=1"},
        {{"digitalname", "2", "Containert\\xFCr"}, "digitalname=Containert\\xFCr"},
        {{"digitalname", "2", ""}, "digitalname=Containert\\xFCr"},
        {{"doorname", "Front-T\\xFCrkontakt"}, "doorname=Front-T\\xFCrkontakt"},
        {{"doorname", ""}, "doorname=Front-T\\xFCrkontakt"},
        {{"phasename", "2", "L3"}, "phasename="},  // phase 3 is not in use
        {{"setfan"}, "setfan=1"},
        {{"fan"}, "fan=1"},
        {{"close"}, "close=0"},
    };
    Lines arguments, expected;
    for (const Call& c : calls) {
        arguments.insert(arguments.end(), c.call.begin(), c.call.end());
        expected.push_back(c.result);
    }
    const ProgramRun run = Calls(arguments);
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(SplitLines(run.output), expected);
    const auto device = cabinet.dump();
    EXPECT_EQ(device.at("speed"), "9600");
    EXPECT_EQ(device.at("threshold.1011"), "095");
    EXPECT_EQ(device.at("forced.fan"), "on");
}

TEST_P(UnderWine, APortHeldByAnotherProgramDoesNotOpenWithWindowsReason)
{
    const fs::path release = files.Path() / "release";
    ChildProgram holder(Command("rmk40call.exe", {"init", "0", "waitfor", WindowsPath(release), "close"}),
                        WineOptions());
    ASSERT_EQ(holder.NextLine(), "init=1") << holder.Errors();
    const std::string reason = "COM1: Access denied - held by another program";
    const ProgramRun second = Calls({"init", "0", "probe", "COM1", "open", "COM1", "herror"});
    EXPECT_EQ(SplitLines(second.output),
              (Lines {"init=0", "probe=-2 16 exists", "reason=" + reason, "open=-2", "herror=" + reason}));
    WriteBytes(release.string(), "");
    EXPECT_EQ(holder.NextLine(), "waitfor=1");
    EXPECT_EQ(holder.NextLine(), "close=0");
    EXPECT_EQ(holder.Finish(), 0);
    // Let go, the port opens again.
    EXPECT_EQ(SplitLines(Calls({"init", "0", "close"}).output), (Lines {"init=1", "close=0"}));
}

TEST_P(UnderWine, ADeviceThatFallsSilentGivesTheFailureResultsAndAMissingPortSaysWhy)
{
    const fs::path release = files.Path() / "release";
    ChildProgram run(
        Command("rmk40call.exe",
                {"init", "0", "temp", "waitfor", WindowsPath(release), "temp", "alarms", "close", "probe", "COM5"}),
        WineOptions());
    ASSERT_EQ(run.NextLine(), "init=1") << run.Errors();
    EXPECT_EQ(run.NextLine(), "temp=24");
    ASSERT_EQ(cabinet.send("fault silence on").rfind("OK", 0), 0u);
    WriteBytes(release.string(), "");
    EXPECT_EQ(run.NextLine(), "waitfor=1");
    EXPECT_EQ(run.NextLine(), "temp=0");
    EXPECT_EQ(run.NextLine(), "alarms=");
    EXPECT_EQ(run.NextLine(), "close=0");
    // Windows' own reason, and the hint for Windows.
    EXPECT_EQ(run.NextLine(), "probe=-3 2 missing");
    EXPECT_EQ(run.NextLine(),
              "reason=COM5: File not found - is the adapter plugged in? The Device Manager shows its COM number");
    EXPECT_EQ(run.Finish(), 0);
}

TEST_P(UnderWine, TheCExamplePrintsTheTemperature)
{
    ASSERT_EQ(cabinet.send("temp 77F").rfind("OK", 0), 0u);
    const ProgramRun answered = RunProgram(Command("read_temperature.exe", {}), WineOptions());
    EXPECT_EQ(answered.status, 0) << answered.errors;
    EXPECT_EQ(LinuxLineEnds(answered.output), "25 \u00b0C\n");
    cabinet.stop();
    const ProgramRun unanswered = RunProgram(Command("read_temperature.exe", {}), WineOptions());
    EXPECT_EQ(unanswered.status, 1);
    EXPECT_EQ(LinuxLineEnds(unanswered.errors), "no RMK40 answers on COM1\n");
}

// rmk40ctl.exe: the same outputs and exit codes as on Linux, for a
// monitoring system on Windows.
TEST_P(UnderWine, Rmk40ctlReadsTheDeviceAndChecksIt)
{
    struct Case {
        const char* setting;  // for the simulator first, or nullptr: stopped
        Lines arguments;
        int status;
        Lines expectedParts;
    };
    const Case cases[] = {
        {"temp 86F",
         {"--port", "COM1", "--json"},
         0,
         {"\"answered\":true", "\"temperature\":30", "\"model\":\"RMK40\""}},
        {"hum 45", {"check", "--port", "COM1"}, 0, {"RMK40 OK - 30 \u00b0C, 45 %"}},
        {"raise humidity", {"check", "--com", "1"}, 2, {"RMK40 CRITICAL - alarm: humidity"}},
        {nullptr, {"check", "--port", "COM1"}, 3, {"RMK40 UNKNOWN - no RMK40 answers on COM1"}},
    };
    for (const Case& c : cases) {
        if (c.setting)
            ASSERT_EQ(cabinet.send(c.setting).rfind("OK", 0), 0u) << c.setting;
        else
            cabinet.stop();
        const ProgramRun run = RunProgram(Command("rmk40ctl.exe", c.arguments), WineOptions());
        EXPECT_EQ(run.status, c.status) << c.arguments.back() << run.errors;
        for (const std::string& part : c.expectedParts)
            EXPECT_NE(LinuxLineEnds(run.output).find(part), std::string::npos) << part << " in " << run.output;
    }
}

// What a Windows programmer gets: the zip of scripts/windows-zip.sh, its
// header and MinGW import library, a program built against them.
TEST_P(UnderWine, AProgramBuiltAgainstTheZipTalksToTheDevice)
{
    const ProgramRun zipped = RunProgram(
        {"bash", RMK40_SOURCE_DIR "/scripts/windows-zip.sh", files.Path().string(), RMK40_WINDOWS_BUILD_ROOT});
    ASSERT_EQ(zipped.status, 0) << zipped.errors;
    const std::string name = std::string("rmk40-") + RMK40_VERSION + "-windows-" + GetParam().arch;
    const ProgramRun unpacked = RunProgram(
        {"python3", "-m", "zipfile", "-e", (files.Path() / (name + ".zip")).string(), files.Path().string()});
    ASSERT_EQ(unpacked.status, 0) << unpacked.errors;
    const fs::path zip = files.Path() / name;
    for (const char* file :
         {"RMK40.DLL", "rmk40.h", "libRMK40.dll.a", "RMK40.lib", "read_temperature.c", "README-Windows.txt"})
        EXPECT_TRUE(fs::exists(zip / file)) << file;
    const std::string program = (zip / "client.exe").string();
    const ProgramRun built = RunProgram({std::string(GetParam().arch) + "-w64-mingw32-gcc", "-Wall", "-Werror", "-I",
                                         zip.string(), RMK40_SOURCE_DIR "/tests/windows/programs/rmk40call.c", "-L",
                                         zip.string(), "-lRMK40", "-static", "-o", program});
    ASSERT_EQ(built.status, 0) << built.errors;
    const ProgramRun run
        = RunProgram({RMK40_WINE_PROGRAM, program, "init", "0", "model", "temp", "close"}, WineOptions());
    EXPECT_EQ(SplitLines(run.output), (Lines {"init=1", "model=RMK40", "temp=24", "close=0"})) << run.errors;
}

// The device behind a serial device server, ser2net on 127.0.0.1 with its
// Telnet (RFC 2217) and raw TCP accepters on the simulator's pseudo-terminal,
// which ser2net holds instead of COM1; the programs reach it over Winsock.
class BehindSer2net : public UnderWine {
protected:
    void SetUp() override
    {
        RMK40_REQUIRE_SER2NET();
        UnderWine::SetUp();
        if (HasFatalFailure())
            return;
        lock.reset();
        server = std::make_unique<Ser2net>(cabinet.link().string());
        ASSERT_TRUE(server->start()) << server->log();
    }

    std::unique_ptr<Ser2net> server;
};

TEST_P(BehindSer2net, BothAccepterKindsAnswerAsCOM1)
{
    for (const char* setting : {"speed 2400", "temp 86F", "hum 45", "raise humidity"})
        ASSERT_EQ(cabinet.send(setting).rfind("OK", 0), 0u) << setting;
    // Telnet first: it finds the fresh device at 2400 and sets it to 9600,
    // the speed the raw accepter's line is fixed at.
    for (const std::string& port : {server->Rfc2217(), server->Raw()}) {
        const ProgramRun calls = Calls({"open", port, "htemp", "hclose"});
        EXPECT_EQ(SplitLines(calls.output), (Lines {"open=0", "htemp=0 30", "hclose=0"}))
            << port << calls.errors << server->log();
        const ProgramRun json = RunProgram(Command("rmk40ctl.exe", {"--port", port, "--json"}), WineOptions());
        EXPECT_EQ(json.status, 0) << port << json.errors;
        for (const char* part : {"\"answered\":true", "\"temperature\":30", "\"humidity\":45", "\"model\":\"RMK40\""})
            EXPECT_NE(json.output.find(part), std::string::npos) << port << ": " << part << " in " << json.output;
        const ProgramRun check = RunProgram(Command("rmk40ctl.exe", {"check", "--port", port}), WineOptions());
        EXPECT_EQ(check.status, 2) << port << check.output << check.errors;
        EXPECT_NE(LinuxLineEnds(check.output).find("RMK40 CRITICAL - alarm: humidity"), std::string::npos)
            << port << ": " << check.output;
    }
    EXPECT_EQ(cabinet.dumped("speed"), "9600");
}

TEST_P(UnderWine, ADeviceServerWhereNothingListensFailsWithWindowsReason)
{
    const std::string address = "127.0.0.1:" + std::to_string(FreePort());
    for (const std::string& port : {"rfc2217://" + address, "tcp://" + address + "?baud=9600"}) {
        const ProgramRun run = Calls({"probe", port, "open", port, "herror"});
        // Windows' text of WSAECONNREFUSED, in Wine's words; the C runtime
        // has none for the errno value that stands for it.
        const std::string reason = port + ": Connection refused";
        const Lines lines = SplitLines(run.output);
        ASSERT_EQ(lines.size(), 4u) << run.output << run.errors;
        EXPECT_EQ(lines[0].rfind("probe=-3 ", 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find(" missing"), std::string::npos) << lines[0];
        EXPECT_EQ(lines[1], "reason=" + reason);
        EXPECT_EQ(lines[2], "open=-3");
        EXPECT_EQ(lines[3], "herror=" + reason);
    }
}

const Build kBuilds[] = {{"x86_64", RMK40_WINDOWS_X86_64_BIN}, {"i686", RMK40_WINDOWS_I686_BIN}};

std::string ArchName(const ::testing::TestParamInfo<Build>& info)
{
    return info.param.arch;
}

INSTANTIATE_TEST_SUITE_P(Windows, UnderWine, ::testing::ValuesIn(kBuilds), ArchName);
INSTANTIATE_TEST_SUITE_P(Windows, BehindSer2net, ::testing::ValuesIn(kBuilds), ArchName);

}  // namespace
}  // namespace rmk40::test
