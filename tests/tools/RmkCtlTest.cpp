// rmk40ctl end to end against the simulator: what it prints and its exit
// status.

#include "sim/ControlSocket.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/SimulatorFixture.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <regex>
#include <string>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

namespace rmk40::test {
namespace {

// EXPECT and not ASSERT, so one run lists every missing part.
void ExpectParts(const std::string& output, const std::vector<std::string>& parts)
{
    for (const std::string& part : parts)
        EXPECT_NE(output.find(part), std::string::npos) << part << " in " << output;
}

// Seconds between a reading's ISO 8601 timestamp and now; a large number
// when the text is no such timestamp.
long SecondsAgo(const std::string& iso)
{
    // regex_match needs the whole text to fit, so fractions of a second or a Z in place of the
    // offset count as no timestamp.
    static const std::regex format(R"((\d{4})-(\d\d)-(\d\d)T(\d\d):(\d\d):(\d\d)([+-])(\d\d):(\d\d))");
    std::smatch m;
    if (!std::regex_match(iso, m, format))
        return 1'000'000;
    std::tm utc {};
    utc.tm_year = std::stoi(m[1]) - 1900;
    utc.tm_mon = std::stoi(m[2]) - 1;
    utc.tm_mday = std::stoi(m[3]);
    utc.tm_hour = std::stoi(m[4]);
    utc.tm_min = std::stoi(m[5]);
    utc.tm_sec = std::stoi(m[6]);
    // The offset is subtracted to get UTC: 13:00:00+01:00 is first taken as 13:00 UTC, then 3600 s
    // are removed, giving 12:00 UTC.
    const long offset = (m[7] == "-" ? -1 : 1) * (std::stol(m[8]) * 3600 + std::stol(m[9]) * 60);
    const long when = static_cast<long>(::timegm(&utc)) - offset;
    // Negative when the timestamp lies in the future.
    return static_cast<long>(std::time(nullptr)) - when;
}

std::string TimeOf(const std::string& jsonLine)
{
    // Anchored at the start, so time must be the first key of the line. Otherwise the result is
    // empty, which SecondsAgo turns into its large number, and the age checks fail.
    static const std::regex time(R"re(^\{"time":"([^"]*)")re");
    std::smatch m;
    return std::regex_search(jsonLine, m, time) ? m[1].str() : std::string();
}

// rmk40ctl with these arguments, in the test's environment.
std::vector<std::string> Ctl(const std::vector<std::string>& arguments)
{
    std::vector<std::string> commandLine {RMK40CTL_PATH};
    commandLine.insert(commandLine.end(), arguments.begin(), arguments.end());
    return commandLine;
}

ProgramRun RunCtl(const std::vector<std::string>& arguments)
{
    return RunProgram(Ctl(arguments));
}

using RmkCtl = SimulatorFixture;

TEST_F(RmkCtl, PrintsOneJsonReadingOfTheCabinet)
{
    Sim("temp 31C");
    Sim("hum 47");
    Sim("threshold 1011 095");
    Sim("threshold 2402 091");  // between the steps: no answer
    Sim("raise humidity");
    // The simulator is given the Latin-1 byte; the output below must hold the same name in UTF-8.
    Sim("name 1212 Containert\xfcr Nord");
    const ProgramRun run = RunCtl({"--com", "1", "--json"});
    ASSERT_EQ(run.status, 0) << run.errors;
    // levels gives the step and thresholds its value, so fan step 2 goes with 35 °C. The humidity
    // alarm has no step and is null in both. Phase 3 is X in the alarm text, so its flag is null
    // and not false.
    ExpectParts(run.output,
                {"\"answered\":true", "\"model\":\"RMK40\"", "\"temperature\":31", "\"humidity\":47",
                 "\"phases\":[230,229,null]", "\"levels\":{\"fan\":2,\"temperature_alarm\":0,\"humidity_alarm\":null}",
                 "\"thresholds\":{\"fan\":{\"value\":35,\"unit\":\"°C\"},"
                 "\"temperature_alarm\":{\"value\":35,\"unit\":\"°C\"},\"humidity_alarm\":null}",
                 "\"digital3\":\"Containertür Nord\"", "\"phase3\":\"Phase 3 nicht verwendet\"", "\"ups1_battery\":\"",
                 "\"alarms\":\"1000X0000000000\"",
                 "\"alarmActive\":{\"humidity\":true,\"temperature\":false,\"phase1\":false,\"phase2\":false,"
                 "\"phase3\":null,\"ups1_battery\":false,"});
    EXPECT_EQ(run.output.find("spare9"), std::string::npos) << "positions without meaning have no flag";
    const long age = SecondsAgo(TimeOf(run.output));
    // The lower bound catches a timestamp ahead of now, the upper one allows for a slow machine.
    EXPECT_TRUE(age >= 0 && age < 120) << TimeOf(run.output) << " is not the time of the reading";
}

// The port by its path, without any RMK40_COMn: a missing device says its
// path, a silent one the name it was given.
TEST_F(RmkCtl, PortByPathReadsTheCabinetAndNamesItInFailures)
{
    ::unsetenv("RMK40_COM1");
    Sim("temp 27C");
    // With RMK40_COM1 unset, only the path on the command line can lead to the simulator.
    const ProgramRun run = RunCtl({"--port", sim_->slavePath(), "--json"});
    ASSERT_EQ(run.status, 0) << run.errors;
    ExpectParts(run.output, {"\"answered\":true", "\"model\":\"RMK40\"", "\"temperature\":27"});

    const ProgramRun missing = RunCtl({"--port", "/nonexistent/ttyUSB7"});
    EXPECT_EQ(missing.status, 1);
    // The path appears twice, first as the port's given name and then as the device that failed to
    // open. Only the start is compared, since the system's own error text follows.
    EXPECT_EQ(missing.errors.rfind("rmk40ctl: cannot open /nonexistent/ttyUSB7: /nonexistent/ttyUSB7: ", 0), 0u)
        << missing.errors;

    Sim("fault silence on");
    const ProgramRun silent = RunCtl({"--port", sim_->slavePath()});
    EXPECT_EQ(silent.status, 1);
    // The port was given by its path, so nothing follows in brackets; --com 1 would add the path
    // behind COM1.
    EXPECT_EQ(silent.errors, "rmk40ctl: no RMK40 answers on " + sim_->slavePath() + "\n");
}

TEST_F(RmkCtl, PrintsTheStepsAsTextAndADashForNoStep)
{
    Sim("threshold 2404 122");
    Sim("threshold 2402 091");
    Sim("raise digital2");
    const ProgramRun run = RunCtl({"--com", "1"});
    ASSERT_EQ(run.status, 0) << run.errors;
    // Text output shows a dash where JSON has null, both for the humidity alarm without a step and
    // for the unused phase 3.
    ExpectParts(run.output,
                {"Thresholds:        fan 25 °C, temperature alarm 50 °C, humidity alarm —\n",
                 "Name door:         Türkontakt\n", "Phases:            230 V  229 V  —\n",
                 "Alarms:            digital2\n"});
    EXPECT_EQ(run.output.rfind("Time:              ", 0), 0u) << run.output;
    // The label Time: is padded to 19 characters, so the timestamp runs from there to the end of
    // the first line.
    EXPECT_LT(SecondsAgo(run.output.substr(19, run.output.find('\n') - 19)), 120);
}

TEST_F(RmkCtl, ASilentDeviceEndsWithStatus1)
{
    Sim("fault silence on");
    const ProgramRun run = RunCtl({"--com", "1"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, "rmk40ctl: no RMK40 answers on COM1 (" + sim_->slavePath() + ")\n");
    // A single reading that fails prints nothing on standard output, whereas --watch prints a line
    // of nulls.
    EXPECT_EQ(run.output, "");
}

TEST_F(RmkCtl, WatchPrintsNullsOnceTheSimulatorIsGoneAndEndsWithStatus1)
{
    ChildProgram program(Ctl({"--com", "1", "--json", "--watch", "--count", "3"}));
    const std::optional<std::string> first = program.NextLine();
    ASSERT_TRUE(first) << program.Errors();
    EXPECT_NE(first->find("\"answered\":true,"), std::string::npos) << *first;
    // Stopped only after the first reading has arrived, so that one is answered and the other two
    // of the three are not.
    sim_->stop();
    // Finish comes before the loop below, so all remaining lines have been read and can be fetched
    // with a deadline of 0. The status is 1 because the last reading had no answer.
    EXPECT_EQ(program.Finish(), 1) << program.Errors();

    std::string previousTime = TimeOf(*first);
    std::optional<std::string> line;
    int silent = 0;
    while ((line = program.NextLine(ChildProgram::Deadline(0)))) {
        ++silent;
        ExpectParts(*line,
                    {"\"answered\":false,", "\"temperature\":null,", "\"humidity\":null,",
                     "\"phases\":[null,null,null]",
                     "\"levels\":{\"fan\":null,\"temperature_alarm\":null,\"humidity_alarm\":null}",
                     "\"humidity_alarm\":null}", "\"alarms\":null", "\"alarmActive\":null"});
        // An unanswered value must not slip through as the number 0, which would look like a real
        // measurement.
        EXPECT_EQ(line->find(":0,"), std::string::npos) << "no sentinel as a reading: " << *line;
        const std::string time = TimeOf(*line);
        EXPECT_LT(SecondsAgo(time), 120) << time;
        // ISO timestamps with the same offset sort as text in order of time. They are written in
        // whole seconds, so readings 2 s apart always differ.
        EXPECT_GT(time, previousTime) << "a reading every 2 s";
        previousTime = time;
    }
    EXPECT_EQ(silent, 2) << program.Output();
}

TEST_F(RmkCtl, WatchFindsTheDeviceAgainOnTheSameLinkAndReadsItsNamesAgain)
{
    TemporaryDirectory directory;
    // The link keeps its name while the pseudo-terminal behind it changes, and RMK40_COM1 names
    // the link, not the terminal.
    const std::string link = directory.File("rmk40-com1");
    rmk40sim::PtyServerOptions options = SteadySimulator();
    options.linkPath = link;
    // Replaces the fixture's simulator with one that offers its terminal under the link.
    sim_ = std::make_unique<rmk40sim::PtyServer>(options);
    ASSERT_TRUE(sim_->start()) << sim_->lastError();
    ::setenv("RMK40_COM1", link.c_str(), 1);

    // Without --count the program runs until the Interrupt at the end.
    ChildProgram program(Ctl({"--com", "1", "--json", "--watch"}));
    const std::optional<std::string> first = program.NextLine();
    ASSERT_TRUE(first) << program.Errors();
    EXPECT_NE(first->find("\"answered\":true,"), std::string::npos) << *first;
    sim_->stop();
    std::optional<std::string> line;
    // More answered readings may come before the loss is noticed, so they are skipped.
    while ((line = program.NextLine()) && line->find("\"answered\":false,") == std::string::npos) {
    }
    ASSERT_TRUE(line) << "no reading without answer: " << program.Output();

    // Another pseudo-terminal behind the same link, as an adapter that comes
    // back under its by-id name.
    sim_ = std::make_unique<rmk40sim::PtyServer>(options);
    // Name and temperature are set before start, so the very first answered reading must already
    // show them.
    Sim("name 1212 T\xfcr Nord");
    Sim("temp 28C");
    ASSERT_TRUE(sim_->start()) << sim_->lastError();
    while ((line = program.NextLine()) && line->find("\"answered\":true,") == std::string::npos) {
    }
    ASSERT_TRUE(line) << "not found again: " << program.Output();
    // The new name shows that the names are read again after the return, not kept from the
    // program's start.
    ExpectParts(*line, {"\"digital3\":\"Tür Nord\"", "\"temperature\":28,"});
    program.Interrupt();
    EXPECT_EQ(program.Finish(), 0) << "the last reading was answered: " << program.Output();
}

// The line of a check, and its exit status.
struct CheckRun {
    int status;
    std::string line;
};

// Runs the check once on COM1. Standard error must stay empty even when the check fails, since the
// reason belongs in the line on standard output.
CheckRun RunCheck()
{
    const ProgramRun run = RunCtl({"check", "--com", "1"});
    EXPECT_EQ(run.errors, "");
    return {run.status, run.output};
}

TEST_F(RmkCtl, CheckIsOkWithThePerformanceData)
{
    Sim("temp 24C");
    Sim("hum 48");
    Sim("threshold 2404 104");  // 40 °C
    const CheckRun check = RunCheck();
    EXPECT_EQ(check.status, 0);
    // The 90 is the humidity threshold the simulator starts with. Phase 3 is not in use and so has
    // no item.
    EXPECT_EQ(check.line, "RMK40 OK - 24 °C, 48 % | temperature=24;;40 humidity=48%;;90 phase1=230 phase2=229\n");
}

TEST_F(RmkCtl, CheckIsCriticalForAnAlarmRaisedThroughTheControlSocket)
{
    TemporaryDirectory directory;
    const std::string socket = directory.File("control.sock");
    // The commands go through the socket to the simulator of this fixture, the same one that the
    // check reads.
    rmk40sim::ControlSocketServer control(socket, [this](const std::string& line) { return sim_->command(line); });
    ASSERT_TRUE(control.start()) << control.lastError();
    std::string error;
    // When no reply comes, value_or puts the error text in its place, which does not begin with
    // OK, so one comparison covers both a refused command and a failed connection.
    for (const char* command : {"used phase3", "raise digital3", "raise ups1_mains"})
        ASSERT_EQ(rmk40sim::sendControlCommand(socket, command, &error).value_or(error).rfind("OK", 0), 0u) << command;

    const CheckRun check = RunCheck();
    EXPECT_EQ(check.status, 2);
    // The sources are listed in their fixed order and not as they were raised: digital3 was raised
    // first but comes second.
    EXPECT_EQ(check.line.rfind("RMK40 CRITICAL - alarm: ups1_mains, digital3 - ", 0), 0u) << check.line;
    EXPECT_NE(check.line.find(" phase3="), std::string::npos) << "a phase in use again is measured: " << check.line;
}

TEST_F(RmkCtl, CheckIsUnknownWithoutADeviceAndSaysWhy)
{
    enum class Trouble { Silent, Missing, Held };
    struct Case {
        Trouble trouble;
        std::string reason;
    };
    // The silent case gives the whole line; the other two stop where the reason for the failed
    // open begins.
    const Case cases[] = {
        {Trouble::Silent, "RMK40 UNKNOWN - no RMK40 answers on COM1 (" + sim_->slavePath() + ")\n"},
        {Trouble::Missing, "RMK40 UNKNOWN - cannot open COM1: /nonexistent/ttyUSB7: "},
        {Trouble::Held, "RMK40 UNKNOWN - cannot open COM1: " + sim_->slavePath() + ": "},
    };
    for (const Case& c : cases) {
        int holder = -1;
        // The silence stays on for the later cases, which does no harm, because they fail at
        // opening the port before any question is sent.
        if (c.trouble == Trouble::Silent)
            Sim("fault silence on");
        if (c.trouble == Trouble::Missing)
            ::setenv("RMK40_COM1", "/nonexistent/ttyUSB7", 1);
        if (c.trouble == Trouble::Held) {
            ::setenv("RMK40_COM1", sim_->slavePath().c_str(), 1);
            // O_NOCTTY keeps the terminal from becoming the controlling terminal of the test
            // process.
            holder = ::open(sim_->slavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
            ASSERT_GE(holder, 0);
            // The lock belongs to this open descriptor, so rmk40ctl, which opens the device
            // separately, runs into it. LOCK_NB makes a lock already taken fail here instead of
            // blocking the test.
            ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
        }
        const CheckRun check = RunCheck();
        // Closing the descriptor also releases the lock; it has to stay open until the check has
        // run.
        if (holder >= 0)
            ::close(holder);
        EXPECT_EQ(check.status, 3) << c.reason;
        EXPECT_EQ(check.line.rfind(c.reason, 0), 0u) << check.line;
        if (c.trouble == Trouble::Held) {
            EXPECT_NE(check.line.find("held by another program"), std::string::npos) << check.line;
        }
    }
}

// --help, --version and an unknown option are the command-line test's
// (tests/cli), with every program's.
TEST(RmkCtlCommandLine, ItsOwnOptionsAndCommandsRefuseBadUse)
{
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string outputStart;  // what standard output begins with
        std::string errorPart;    // what standard error holds ("": nothing)
    };
    // Bad use normally ends with status 2 and a message on standard error. After check it ends
    // with 3 and an UNKNOWN line on standard output, because a monitoring system reads 2 as
    // critical.
    const Case cases[] = {
        {{"--json", "-x"}, 2, "", "unknown option '-x'"},
        {{"status"}, 2, "", "unknown command 'status'"},
        {{"--com"}, 2, "", "option '--com' needs a value"},
        {{"--com", "10"}, 2, "", "option '--com' takes 1 to 9, not '10'"},
        {{"--com", "1x"}, 2, "", "not '1x'"},
        {{"--watch", "--count", "-1"}, 2, "", "option '--count'"},
        {{"--json", "--count", "3"}, 2, "", "rmk40ctl: option '--count' goes only with --watch\n"},
        {{"check", "--watch"}, 3, "RMK40 UNKNOWN - option '--watch' does not go with check\n", ""},
        {{"check", "--frobnicate"}, 3, "RMK40 UNKNOWN - unknown option '--frobnicate'\n", ""},
    };
    for (const Case& c : cases) {
        const ProgramRun run = RunCtl(c.arguments);
        const std::string named = c.arguments.back();
        EXPECT_EQ(run.status, c.status) << named;
        EXPECT_EQ(run.output.rfind(c.outputStart, 0), 0u) << named << ": " << run.output;
        // Every text begins with the empty string, so the comparison above proves nothing for an
        // empty outputStart; this one demands that nothing was printed.
        if (c.outputStart.empty()) {
            EXPECT_EQ(run.output, "") << named;
        }
        // Likewise, an empty errorPart would be found in any text, so it is compared for equality
        // instead.
        if (c.errorPart.empty()) {
            EXPECT_EQ(run.errors, "") << named;
        } else {
            EXPECT_NE(run.errors.find(c.errorPart), std::string::npos) << named << ": " << run.errors;
        }
    }
}

}  // namespace
}  // namespace rmk40::test
