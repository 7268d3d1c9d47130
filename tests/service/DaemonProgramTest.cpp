// rmk40d as an administrator meets it: --check-config refusing what the
// daemon would refuse, --hash-password on a terminal, and the journal lines
// of its start, its re-reads and its end (as stderr carries them outside
// systemd).

#include "service/PasswordHash.h"

#include "tests/support/ChildProgram.h"
#include "tests/support/PseudoTerminal.h"
#include "tests/support/ServedDaemon.h"
#include "tests/support/SimulatorFixture.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <optional>

namespace rmk40::test {
namespace {

// The upper limit of a wait, reached only when a test fails. It is generous so that a slow machine
// does not fail one.
constexpr std::chrono::seconds kDeadline {60};

// Runs the real program on each file and checks its exit status, 0 or 1, and a part of what it
// says. A file can be refused although it parses: one without a cabinet, one whose certificate
// cannot be loaded, or one that gives two cabinets the same port, also under two names such as
// /dev/ttyS0 and COM1.
TEST(CheckConfig, RefusesWhatTheDaemonWouldRefuseAndSaysWhy)
{
    const struct {
        std::optional<std::string> file;  // none: no file at all
        int status;
        std::string said;
    } cases[] = {
        {"[cabinet.a]\nport = \"/dev/ttyUSB0\"\n", 0, "1 cabinets, configuration good"},
        {"[cabinet.a]\nport = \"tcp://10.0.0.5:4001?baud=19200\"\n[cabinet.b]\nport = \"rfc2217://[fd00::5]:4001\"\n",
         0, "2 cabinets, configuration good"},
        {"", 1, "rmk40d.toml: nothing to watch: no [cabinet.NAME] table"},
        {"[nut]\nmax_clients = 5\n", 1, "nothing to watch"},
        {std::nullopt, 1, std::string("rmk40d.toml: cannot read the file: ") + std::strerror(ENOENT)},
        {"[nut]\nlisten = \"localhost:3493\"\n[cabinet.a]\nport = \"/dev/ttyUSB0\"\n", 1,
         "rmk40d.toml:2: nut.listen: expected a numeric ADDRESS:PORT, e.g. \"127.0.0.1:3493\" or \"[::1]:3493\"; "
         "\"localhost\" is not a numeric address (names are not looked up)"},
        {"[http]\nlisten = \"[localhost]:9746\"\n[cabinet.a]\nport = \"/dev/ttyUSB0\"\n", 1,
         "rmk40d.toml:2: http.listen: expected a numeric ADDRESS:PORT"},
        {"[http]\nlisten = \":9746\"\n[cabinet.a]\nport = \"/dev/ttyUSB0\"\n", 1,
         "rmk40d.toml:2: http.listen: expected a numeric ADDRESS:PORT"},
        {"[http]\ncertificate = \"/nonexistent/web.pem\"\nkey = \"/nonexistent/web.key\"\n"
         "[cabinet.a]\nport = \"/dev/ttyUSB0\"\n",
         1, "/nonexistent/web.pem: cannot load the certificate"},
        {"[cabinet.a]\nport = \"ftp://x:1\"\n", 1,
         "rmk40d.toml:2: cabinet.a.port: ftp://x:1: unknown kind of port (rfc2217:// or tcp://)"},
        {"[cabinet.a]\nport = \"tcp://10.0.0.5:4001?baud=300\"\n", 1,
         "rmk40d.toml:2: cabinet.a.port: tcp://10.0.0.5:4001?baud=300: expected ?baud=2400, 4800, 9600 or 19200"},
        {"[cabinet.a]\nport = \"/dev/ttyUSB0\"\n[cabinet.b]\nport = \"/dev/ttyUSB0\"\n", 1,
         "rmk40d.toml:4: cabinet.b.port: /dev/ttyUSB0 is also the port of cabinet.a: one port serves one cabinet"},
        {"[cabinet.a]\nport = \"/dev/ttyS0\"\n[cabinet.b]\nport = \"COM1\"\n", 1,
         "rmk40d.toml:4: cabinet.b.port: COM1 is also the port of cabinet.a"},
        {"[cabinet.a]\nport = \"/dev/ttyUSB0\"\n\n[cabinet.a]\nport = \"/dev/ttyUSB1\"\n", 1,
         "rmk40d.toml:4: cabinet.a: the table [cabinet.a] is already on line 1"},
    };
    for (const auto& c : cases) {
        // A new folder for each row, so that the row without a file does not find the one of the
        // row before.
        TemporaryDirectory dir;
        const std::string file = (dir.Path() / "rmk40d.toml").string();
        if (c.file)
            WriteBytes(file, *c.file);
        ChildOptions options;
        // The row that pairs COM1 with /dev/ttyS0 must not depend on an RMK40_COM1 inherited from
        // the environment of the tests.
        options.unset = {"RMK40_COM1"};
        const ProgramRun run = RunProgram({RMK40D_PROGRAM, "--config", file, "--check-config"}, options);
        // Both streams are joined, so the test does not fix which of them carries the verdict.
        const std::string said = run.output + run.errors;
        EXPECT_EQ(run.status, c.status) << c.file.value_or("(no file)") << said;
        EXPECT_NE(said.find(c.said), std::string::npos) << c.file.value_or("(no file)") << "\nsaid: " << said;
    }
}

// rmk40d --hash-password with the pseudo-terminal's slave as its standard
// input, the lines typed once the program has turned the echo off.
class HashPasswordOnATerminal : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Returns the master's descriptor and puts the slave's path into slave_, which the child
        // later gets as its standard input.
        master_ = OpenPseudoTerminal(slave_);
        ASSERT_GE(master_, 0);
    }
    void TearDown() override { ::close(master_); }

    bool echoing() const
    {
        // Master and slave share one set of terminal settings, so the child's change can be seen
        // from this side. Settings that cannot be read count as no echo.
        termios settings {};
        return ::tcgetattr(master_, &settings) == 0 && (settings.c_lflag & ECHO);
    }

    // The run's exit status, its standard output and error; `echoed` gets
    // what the terminal showed.
    int run(const std::string& typed, std::string& output, std::string& echoed)
    {
        ChildOptions options;
        // A terminal and not a pipe, since only a terminal has an echo to turn off.
        options.input = slave_;
        ChildProgram program({RMK40D_PROGRAM, "--hash-password"}, options);
        // Text typed before the program turns the echo off would be shown by the terminal and land
        // in `echoed`, so the typing has to wait.
        EXPECT_TRUE(WaitFor([&] { return !echoing(); }, kDeadline)) << "the echo stays on";
        // Both lines go in at once. The terminal hands them on line by line, so the second waits
        // there for the second prompt.
        EXPECT_EQ(::write(master_, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
        // The program has to end before its output is complete and before the echo is checked. The
        // master stays open, so the settings the program left behind can still be read.
        const int status = program.Finish();
        output = program.Output();
        errors_ = program.Errors();
        EXPECT_TRUE(echoing()) << "the echo is back on after the run";
        char buffer[512];
        ::fcntl(master_, F_SETFL, O_NONBLOCK);
        // With O_NONBLOCK set, a read from an empty terminal fails instead of waiting, which ends
        // the loop once everything shown has been collected.
        for (ssize_t got; (got = ::read(master_, buffer, sizeof buffer)) > 0;)
            echoed.append(buffer, static_cast<std::size_t>(got));
        return status;
    }

    int master_ = -1;
    // A member and not a parameter of run, so that a failed assertion can print what the program
    // said.
    std::string slave_, errors_;
};

TEST_F(HashPasswordOnATerminal, AsksTwiceWithoutEchoAndPrintsTheHash)
{
    std::string output, echoed;
    ASSERT_EQ(run("Geheim-42\nGeheim-42\n", output, echoed), 0) << errors_;
    ASSERT_FALSE(output.empty());
    // Takes off the line's end, which is not part of the hash. The check before it is needed
    // because pop_back on an empty string is undefined.
    output.pop_back();
    // Verified against the password and not against a fixed hash, so the test does not depend on
    // the hash's exact text.
    EXPECT_TRUE(service::PasswordMatches(output, "Geheim-42")) << output;
    EXPECT_EQ(echoed.find("Geheim"), std::string::npos) << echoed;
    // The prompts go to standard error, which leaves the hash alone on standard output, where it
    // can be redirected into a file.
    EXPECT_NE(errors_.find("Password again: "), std::string::npos) << errors_;
}

TEST_F(HashPasswordOnATerminal, TwoPasswordsThatDifferGiveNoHash)
{
    std::string output, echoed;
    EXPECT_NE(run("Geheim-42\nGeheim-43\n", output, echoed), 0);
    // Nothing at all on standard output, so a redirected run cannot leave a hash of either
    // password.
    EXPECT_EQ(output, "");
    EXPECT_NE(errors_.find("the passwords differ"), std::string::npos) << errors_;
}

// The daemon on the simulator as COM1, and a second cabinet on a device that
// is not there.
class DaemonJournal : public SimulatorFixture {
protected:
    void TearDown() override
    {
        // The daemon goes first, as it is still using the simulator that the base class looks
        // after.
        daemon_.Stop();
        SimulatorFixture::TearDown();
    }
    void writeConfig(const std::string& users)
    {
        // Nothing creates ttyGone in the daemon's folder, so opening that port fails from the
        // first attempt. The users' tables come last and may be empty.
        daemon_.WriteConfig(ServedDaemon::CabinetTable("cab1", "COM1", "")
                            + ServedDaemon::CabinetTable("gone", (daemon_.Folder() / "ttyGone").string(), "") + users);
    }
    static std::string user(const std::string& name)
    {
        // Computed once and shared by every call. A user written again in a later configuration
        // then has the very same text, and a re-read does not take it for changed.
        static const std::string hash = service::HashPassword("Geheim-42").value_or("");
        return ServedDaemon::UserTable(name, hash, "actions = [\"SET\"]\n");
    }
    bool logged(const std::string& line)
    {
        // The line's end is part of the search, so a line with anything after the closing bracket
        // does not match.
        return WaitFor([&] { return daemon_.Log().find("rmk40d: " + line + "\n") != std::string::npos; }, kDeadline);
    }

    std::size_t count(const std::string& text) const
    {
        // One copy of the log is searched, so lines that the daemon adds meanwhile do not disturb
        // the count.
        const std::string log = daemon_.Log();
        std::size_t found = 0;
        for (auto at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++found;
        return found;
    }

    ServedDaemon daemon_ {RMK40D_PROGRAM};
};

TEST_F(DaemonJournal, EachChangeOfACabinetIsOneLineWithItsReason)
{
    writeConfig("");
    ASSERT_TRUE(daemon_.Launch());
    ASSERT_TRUE(logged("cab1: the cabinet answers [notice event=first-answer]")) << daemon_.Log();
    // A port that is not there: a loss from the start, its reason pointing
    // to the daemon's configuration.
    EXPECT_TRUE(logged("gone: Verbindung zur RMK40 unterbrochen !; cannot open the port: "
                       + (daemon_.Folder() / "ttyGone").string() + ": " + std::strerror(ENOENT)
                       + " \u2014 is the adapter plugged in, and the port of [cabinet.gone] in the daemon's "
                         "configuration its device? [error event=lost]"))
        << daemon_.Log();
    // From here the simulated cabinet gives no answer although its port stays open, so the reason
    // differs from that of the cabinet whose port is missing.
    Sim("fault silence on");
    // Has to be seen before the silence ends. A silence lifted too early might never be noticed as
    // a loss, and then no recovery would be logged.
    ASSERT_TRUE(logged("cab1: Verbindung zur RMK40 unterbrochen !; no RMK40 answers on the port [error event=lost]"))
        << daemon_.Log();
    Sim("fault silence off");
    EXPECT_TRUE(logged("cab1: Verbindung zur RMK40 wiederhergestellt [notice event=regained]")) << daemon_.Log();
    // Each once, in one language: no line of the polling beside the event.
    for (const char* text : {"cab1: Verbindung zur RMK40 unterbrochen", "gone: Verbindung zur RMK40 unterbrochen",
                             "cab1: Verbindung zur RMK40 wiederhergestellt", "cab1: the cabinet answers"})
        EXPECT_EQ(count(text), 1u) << text << "\n" << daemon_.Log();
    // Words of the polling's own progress, which would tell the same loss a second time. The
    // search covers the whole log, so it applies to both cabinets.
    for (const char* text : {"retrying", "re-initialising", "answers again"})
        EXPECT_EQ(count(text), 0u) << text << "\n" << daemon_.Log();
}

// Each signal's line is awaited before the file is written again or the next signal is sent. Equal
// signals that are still pending merge into one, and the daemon could otherwise read a later file
// than the one meant.
TEST_F(DaemonJournal, AReReadAndTheEndAreOneLineEach)
{
    writeConfig(user("leitstand") + user("board"));
    ASSERT_TRUE(daemon_.Launch());
    ASSERT_TRUE(logged("cab1: the cabinet answers [notice event=first-answer]")) << daemon_.Log();
    // board gives way to monuser and leitstand stays the same, so the line must name one user
    // added, one removed and nothing else.
    writeConfig(user("leitstand") + user("monuser"));
    ::kill(daemon_.Pid(), SIGHUP);
    EXPECT_TRUE(logged("SIGHUP: configuration re-read: NUT users added monuser; removed board [info event=reload]"))
        << daemon_.Log();
    ::kill(daemon_.Pid(), SIGHUP);
    EXPECT_TRUE(logged("SIGHUP: configuration re-read: nothing changed [info event=reload]")) << daemon_.Log();
    // This port is of an unknown kind, so the file is refused as a whole and its cabinet x never
    // starts.
    WriteBytes(daemon_.ConfigFile().string(), "[cabinet.x]\nport = \"ftp://x:1\"\n");
    ::kill(daemon_.Pid(), SIGHUP);
    // Only the end of the line is compared. The reason for the refusal stands before it and is
    // covered by the tests of the configuration.
    EXPECT_TRUE(
        WaitFor([&] { return count("keeping the configuration in force [error event=reload]\n") == 1; }, kDeadline))
        << daemon_.Log();
    ::kill(daemon_.Pid(), SIGTERM);
    // Two cabinets, cab1 and gone: the refused file with its single cabinet has changed nothing.
    // The one without a device counts as well.
    EXPECT_TRUE(logged("SIGTERM: stopped, 2 cabinets let go [info event=stop]")) << daemon_.Log();
    // Three signals were sent, and each must have left exactly one line: changed, unchanged and
    // refused.
    EXPECT_EQ(count("SIGHUP"), 3u) << daemon_.Log();
    EXPECT_EQ(count("SIGTERM"), 1u) << daemon_.Log();
}

}  // namespace
}  // namespace rmk40::test
