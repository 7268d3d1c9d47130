/*
 * Drives the simulator through its two ways in: the pseudo-terminal, where a host exchanges
 * checksummed frames, and the control socket, where clients send commands line by line. Fixture
 * tests set a known temperature and talk to the simulator behind sim_; ControlSocketTest adds a
 * socket server whose handler passes lines to that same sim_, so Dumped shows what a command
 * changed. The last tests run the real program as a child and take the terminal's path from its
 * first output line. A host gets answers only at the simulator's current speed.
 */
#include "sim/PtyServer.h"
#include "HostPort.h"
#include "SimTestSupport.h"
#include "sim/ControlSocket.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/SimulatorFixture.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>

namespace rmk40sim {
namespace {

using namespace std::chrono_literals;
using test::HostPort;
using test::request;

// With 8N1 a character takes 10 bits, so 2400 baud carries 72 characters in 300 ms; a Q request
// (11 characters) and its 4-character answer need about 63 ms.
constexpr auto kQuiet = 300ms;  // long enough for any answer at 2400 baud

class PtyServerTest : public rmk40::test::SimulatorFixture {
protected:
    void SetUp() override
    {
        SimulatorFixture::SetUp();
        // The value replies expected below depend on this reading, which comes back as the three
        // digits 077.
        Sim("temp 77F");
    }
};

TEST_F(PtyServerTest, AnswersAHostThroughThePty)
{
    HostPort host(sim_->slavePath(), 2400);
    ASSERT_TRUE(host.isOpen());
    EXPECT_EQ(host.exchange(request('Q'), 4), ">011");
    // Length 007 is the three value characters plus four for the checksum, and 0215 is the
    // hexadecimal sum of all characters before it (533).
    const std::string expected = ">01A0070770215";
    EXPECT_EQ(host.exchange(request('G', "1603"), expected.size()), expected);
    EXPECT_EQ(host.readFor(50ms), "") << "nothing after the reply";
}

TEST_F(PtyServerTest, IgnoresFramesAtAnotherSpeed)
{
    {
        // The inner scope closes this host before the next one opens: HostPort takes the terminal
        // exclusively, so two must not overlap.
        HostPort host(sim_->slavePath(), 9600);
        host.write(request('Q'));
        EXPECT_EQ(host.readFor(kQuiet), "");
    }
    EXPECT_NE(Dumped("bytes.wrongspeed"), "0");
    HostPort host(sim_->slavePath(), 2400);
    EXPECT_EQ(host.exchange(request('Q'), 4), ">011");
}

TEST_F(PtyServerTest, ChangesSpeedAndServesTheReopenedPort)
{
    HostPort host(sim_->slavePath(), 2400);
    // This request moves the simulator to 9600, but its acknowledgement is still read by the host
    // at 2400, so the host changes speed only after these four characters.
    EXPECT_EQ(host.exchange(request('X', "3003", "5"), 4), ">011");
    host.close();
    ASSERT_TRUE(host.open(sim_->slavePath(), 9600));
    EXPECT_EQ(host.exchange(request('Q'), 4), ">011");
    // open() closes the previous descriptor itself. The silence and the dumped speed together show
    // that a host at the old speed neither gets an answer nor pulls the simulator back.
    ASSERT_TRUE(host.open(sim_->slavePath(), 2400));
    host.write(request('Q'));
    EXPECT_EQ(host.readFor(kQuiet), "");
    EXPECT_EQ(Dumped("speed"), "9600");
}

TEST_F(PtyServerTest, SplitReplyArrivesWholeAfterThePause)
{
    ASSERT_EQ(sim_->command("fault split 7 60"), "OK");
    HostPort host(sim_->slavePath(), 19200);
    sim_->command("speed 19200");
    const std::string expected = ">01A0070770215";
    // read() keeps polling until all 14 characters came or 2 s passed, so a pause inside the reply
    // must neither lose nor repeat a character.
    EXPECT_EQ(host.exchange(request('G', "1603"), expected.size()), expected);
}

TEST_F(PtyServerTest, HostCanReopenAfterTakingExclusiveAccess)
{
    // Root may open an exclusive terminal anyway, so try it as an ordinary user.
    const std::string path = sim_->slavePath();
    const bool root = ::geteuid() == 0;
    // Done while still root, because the child could not change the terminal's mode after giving
    // up its rights.
    if (root)
        ::chmod(path.c_str(), 0666);
    // Only a child can drop root for good without taking the rights from the remaining tests. It
    // reports through its exit status, since a failed expectation there would not reach this
    // process.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // _exit rather than exit or return: the child must not run the destructors and exit
        // handlers it inherited from the test program.
        if (root && ::setuid(65534) != 0)
            ::_exit(3);
        // Each round ends by closing the port, so rounds two and three open a terminal that was
        // held exclusively just before.
        for (int round = 0; round < 3; ++round) {
            HostPort host;
            // The server frees the port once it has seen the close: on a busy
            // machine that can take a while.
            if (!rmk40::test::WaitFor([&] { return host.open(path, 2400); }))
                ::_exit(1);
            if (host.exchange(request('Q'), 4) != ">011")
                ::_exit(2);
        }
        ::_exit(0);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: reopen refused, 2: no answer, 3: setuid failed";
}

TEST(PtyServerLinkTest, ReplacesAStaleLinkAndRemovesItOnStop)
{
    const rmk40::test::TemporaryDirectory dir;
    const auto link = dir.Path() / "com1";
    // The link dangles on purpose, like one left by a simulator that no longer runs.
    std::filesystem::create_symlink("/nonexistent/pts", link);
    {
        PtyServerOptions options;
        options.linkPath = link.string();
        PtyServer server(options);
        ASSERT_TRUE(server.start()) << server.lastError();
        EXPECT_EQ(std::filesystem::read_symlink(link).string(), server.slavePath());
        HostPort host(link.string(), 2400);
        EXPECT_EQ(host.exchange(request('Q'), 4), ">011");
    }
    // Checked after the scope has destroyed the server. is_symlink looks at the link itself, so a
    // leftover would be noticed even with its target gone.
    EXPECT_FALSE(std::filesystem::is_symlink(link));
}

TEST(PtyServerLinkTest, RefusesToReplaceAFile)
{
    const rmk40::test::TemporaryDirectory dir;
    const std::string file = dir.File("com1");
    rmk40::test::WriteBytes(file, "");
    PtyServerOptions options;
    options.linkPath = file;
    PtyServer server(options);
    EXPECT_FALSE(server.start());
    EXPECT_FALSE(server.lastError().empty());
    // A regular file at the link's place belongs to someone else, so a refused start has to leave
    // it there.
    EXPECT_TRUE(std::filesystem::is_regular_file(file));
}

TEST_F(PtyServerTest, ControlSocketRunsCommands)
{
    const rmk40::test::TemporaryDirectory dir;
    const std::string path = dir.File("control");
    // The handler returns its answer without a line end and the socket server adds it: command()
    // gives "OK", the client reads "OK\n".
    ControlSocketServer control(path, [this](const std::string& line) { return sim_->command(line); });
    ASSERT_TRUE(control.start()) << control.lastError();
    std::string error;
    // value_or puts the error text into the comparison, so a failed send shows its reason.
    EXPECT_EQ(sendControlCommand(path, "delay 25", &error).value_or(error), "OK\n");
    EXPECT_EQ(Dumped("delay"), "25");
    const auto reply = sendControlCommand(path, "speed 1", &error);
    // A refused command still counts as a successful exchange: the reply has a value and the
    // refusal is in its text. Only a failed connection, as after stop() below, gives no reply.
    ASSERT_TRUE(reply) << error;
    EXPECT_EQ(reply->substr(0, 5), "ERROR");
    control.stop();
    EXPECT_FALSE(sendControlCommand(path, "dump", &error));
    EXPECT_FALSE(error.empty());
}

// A raw client of the control socket: connects and sends only what it is told.
class RawClient {
public:
    explicit RawClient(const std::string& path)
    {
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        // Copying one byte less than the field holds keeps the final zero of the cleared address,
        // so the path stays terminated.
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        connected_ = fd_ >= 0 && ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawClient()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool connected() const { return connected_; }
    bool send(const std::string& text)
    {
        // MSG_NOSIGNAL turns a connection the server has already closed into a false result;
        // otherwise SIGPIPE would end the whole test program.
        return ::send(fd_, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size());
    }
    // Closes the sending half only: the server sees the end of input while its answers can still
    // be read.
    void endSending() { ::shutdown(fd_, SHUT_WR); }
    // Everything the server sends until it closes the connection (30 s at most).
    std::string readToEnd()
    {
        std::string all;
        char buffer[256];
        for (;;) {
            pollfd p {fd_, POLLIN, 0};
            // The marker makes a comparison with the expected text fail when the server leaves the
            // connection open, instead of passing on the right text alone.
            if (::poll(&p, 1, 30000) <= 0)
                return all + "<no end>";
            const ssize_t n = ::read(fd_, buffer, sizeof buffer);
            if (n <= 0)
                return all;
            all.append(buffer, static_cast<std::size_t>(n));
        }
    }
    // True while the server keeps the connection open and has sent nothing.
    bool openAndQuiet()
    {
        char c;
        // Zero would mean the server has closed and one that it has sent something; only "would
        // block" is open and quiet. A byte that did arrive is consumed.
        const ssize_t n = ::recv(fd_, &c, 1, MSG_DONTWAIT);
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }

private:
    int fd_ = -1;
    bool connected_ = false;
};

class ControlSocketTest : public PtyServerTest {
protected:
    void SetUp() override
    {
        PtyServerTest::SetUp();
        path = dir.File("control");
        control = std::make_unique<ControlSocketServer>(
            path, [this](const std::string& line) { return sim_->command(line); });
        ASSERT_TRUE(control->start()) << control->lastError();
    }
    void TearDown() override { control->stop(); }

    // Members are destroyed in reverse order, so the socket server goes before the directory that
    // holds its socket.
    rmk40::test::TemporaryDirectory dir;
    std::string path;
    std::unique_ptr<ControlSocketServer> control;
};

TEST_F(ControlSocketTest, TwoSilentClientsDoNotHoldUpASend)
{
    RawClient first(path);
    RawClient second(path);
    ASSERT_TRUE(first.connected() && second.connected());

    // The program's own --send, as a test script uses it.
    const auto send = rmk40::test::RunProgram({RMK40SIM_PROGRAM, "--control", path, "--send", "delay 30"});
    EXPECT_EQ(send.status, 0) << send.errors;
    EXPECT_EQ(send.output, "OK\n");
    EXPECT_EQ(Dumped("delay"), "30");
    // Answered while both silent clients were still connected, not after the
    // server gave up on them.
    EXPECT_TRUE(first.openAndQuiet());
    EXPECT_TRUE(second.openAndQuiet());
}

TEST_F(ControlSocketTest, EachClientGetsItsOwnAnswers)
{
    RawClient quiet(path);
    RawClient a(path);
    RawClient b(path);
    ASSERT_TRUE(a.send("delay 40\nspeed 1\n"));
    ASSERT_TRUE(b.send("delay 50"));  // the last command may lack its newline
    b.endSending();
    EXPECT_EQ(b.readToEnd(), "OK\n");
    a.endSending();
    const std::string answers = a.readToEnd();
    // Nine characters cover "OK\n" and "ERROR ", which proves the order of the answers; the count
    // of line ends below proves there are just two.
    EXPECT_EQ(answers.substr(0, 9), "OK\nERROR ") << answers;
    EXPECT_EQ(std::count(answers.begin(), answers.end(), '\n'), 2) << answers;
    EXPECT_TRUE(quiet.openAndQuiet());
}

TEST_F(ControlSocketTest, OverlongLineIsRefusedAndItsClientDropped)
{
    RawClient flood(path);
    // One character over the limit and no newline: the server has to refuse without waiting for
    // the line to end, and close although the client is still sending.
    ASSERT_TRUE(flood.send(std::string(ControlSocketServer::kMaxLineLength + 1, 'x')));
    EXPECT_EQ(flood.readToEnd(),
              "ERROR line longer than " + std::to_string(ControlSocketServer::kMaxLineLength) + " characters\n");
    // A line right at the limit is still a command.
    RawClient longest(path);
    std::string line = "delay 60";
    // Pads the 8-character command with spaces to exactly the limit; the newline sent after it is
    // not counted.
    line += std::string(ControlSocketServer::kMaxLineLength - line.size(), ' ');
    ASSERT_TRUE(longest.send(line + "\n"));
    longest.endSending();
    EXPECT_EQ(longest.readToEnd().substr(0, 2), "OK");
}

TEST_F(ControlSocketTest, ClientsBeyondTheLimitAreTurnedAway)
{
    std::vector<std::unique_ptr<RawClient>> holders;
    for (std::size_t i = 0; i < ControlSocketServer::kMaxClients; ++i) {
        holders.push_back(std::make_unique<RawClient>(path));
        ASSERT_TRUE(holders.back()->connected());
    }
    // Wait until the server has taken all of them in: one more is turned away.
    std::string refused;
    EXPECT_TRUE(rmk40::test::WaitFor([&] {
        RawClient extra(path);
        // The result is ignored because a server that is full may close before the command is
        // sent.
        extra.send("dump\n");
        extra.endSending();
        refused = extra.readToEnd();
        return refused == "ERROR too many control clients\n";
    })) << refused;
    holders.pop_back();
    // A place is free again once the server has seen the client leave.
    std::string error;
    std::optional<std::string> answer;
    EXPECT_TRUE(rmk40::test::WaitFor([&] {
        answer = sendControlCommand(path, "delay 70", &error);
        return answer && *answer == "OK\n";
    })) << answer.value_or(error);
}

TEST(SimProgramTest, PrintsThePathServesAndQuitsOnCommand)
{
    const rmk40::test::TemporaryDirectory dir;
    const std::string control = dir.File("control");
    rmk40::test::ChildProgram program({RMK40SIM_PROGRAM, "--no-drift", "--firmware", "1.0", "--control", control});
    ASSERT_TRUE(program.Started());
    const std::optional<std::string> path = program.NextLine();
    ASSERT_TRUE(path) << program.Errors();
    EXPECT_EQ(path->rfind("/dev/pts/", 0), 0u) << *path;
    // The host keeps the line open and a control client stays connected: quit
    // waits for neither.
    HostPort host(*path, 2400);
    EXPECT_EQ(host.exchange(request('G', "1003"), 16), ">01A009\"1.0\"024C");
    // The terminal's path can be printed before the control socket exists, so wait for its file
    // before connecting.
    ASSERT_TRUE(rmk40::test::WaitFor([&control] { return std::filesystem::exists(control); }));
    RawClient idle(control);
    ASSERT_TRUE(idle.connected());
    const auto quitSent = std::chrono::steady_clock::now();
    EXPECT_EQ(rmk40::test::RunProgram({RMK40SIM_PROGRAM, "--control", control, "--send", "quit"}).status, 0);
    EXPECT_EQ(program.Finish(), 0) << program.Errors();
    // It takes some tens of milliseconds; 2 s, far below the 5 s a control
    // client may stay idle, tells "ends at once" from "waits for a timeout"
    // even on a loaded machine.
    EXPECT_LT(std::chrono::steady_clock::now() - quitSent, 2s);
}

TEST(SimulatorProgramTest, TwoSimulatorsWithTheirOwnIdentityTextsDiffer)
{
    const struct {
        std::vector<std::string> options;
        std::string manufacturer, model, firmware, serial;
    } cabinets[] = {
        {{}, "Talvorn", "RMK40", "2.1", "RMK40-0815-4711"},
        {{"--serial", "NORD-0003", "--manufacturer", "Acme Schrank", "--model", "RMK40-S", "--firmware", "2.4"},
         "Acme Schrank",
         "RMK40-S",
         "2.4",
         "NORD-0003"},
    };
    // All programs start before the first is questioned, so both run side by side. ChildProgram
    // cannot be copied, hence the pointers.
    std::vector<std::unique_ptr<rmk40::test::ChildProgram>> programs;
    for (const auto& cabinet : cabinets) {
        std::vector<std::string> commandLine {RMK40SIM_PROGRAM, "--no-drift"};
        commandLine.insert(commandLine.end(), cabinet.options.begin(), cabinet.options.end());
        programs.push_back(std::make_unique<rmk40::test::ChildProgram>(commandLine));
    }
    for (std::size_t i = 0; i < programs.size(); ++i) {
        const std::optional<std::string> path = programs[i]->NextLine();
        ASSERT_TRUE(path) << programs[i]->Errors();
        HostPort host(*path, 2400);
        const auto& cabinet = cabinets[i];
        for (const auto& [id, text] : {std::pair {"1001", cabinet.manufacturer},
                                       {"1002", cabinet.model},
                                       {"1003", cabinet.firmware},
                                       {"1004", cabinet.serial}}) {
            // The expected frame also sets how much to read: 2.1 in quotes is 5 characters, so
            // with header, length field and checksum 16.
            const std::string expected = test::valueReply(test::quote(text));
            EXPECT_EQ(host.exchange(request('G', id), expected.size()), expected) << id;
        }
    }
}

}  // namespace
}  // namespace rmk40sim
