// The NUT server under bad input: each bad client is answered with an error
// or closed, and a well-behaved client beside it is served all along.

#include "service/NutServer.h"
#include "service/PasswordHash.h"

#include "FakeDirectory.h"
#include "tests/support/LocalHttp.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>

#include <memory>

namespace rmk40::service {
namespace {

using test::AnsweringReport;
using test::FakeDirectory;
using test::Loopback;

class Connection {
public:
    explicit Connection(int port) : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_in address = Loopback(port);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~Connection() { ::close(fd_); }

    bool connected() const { return connected_; }
    // MSG_NOSIGNAL turns a write to a connection the server has closed into an error; without it
    // SIGPIPE would end the test program.
    void send(const std::string& bytes) { ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
    // Reads until `lines` line ends arrived or the peer closed (or 20 s).
    std::string receive(int lines = 1)
    {
        std::string got;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::count(got.begin(), got.end(), '\n') < lines && std::chrono::steady_clock::now() < end) {
            pollfd p {fd_, POLLIN, 0};
            // The short poll of 200 ms brings the loop back to its deadline even when nothing
            // arrives. A recv may bring more lines than asked for, and all of them are returned.
            if (::poll(&p, 1, 200) <= 0)
                continue;
            char buffer[4096];
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            // Zero is an orderly close and a negative result an error such as a reset; both count
            // as closed.
            if (n <= 0) {
                closedByPeer_ = true;
                break;
            }
            got.append(buffer, static_cast<std::size_t>(n));
        }
        return got;
    }
    // Whether the server closed the connection (within 20 s).
    bool closedByPeer()
    {
        // With a count of about a million lines receive does not stop at ordinary replies but
        // drains them until it meets the close.
        for (int i = 0; i < 100 && !closedByPeer_; ++i)
            receive(1 << 20);
        return closedByPeer_;
    }
    std::string ask(const std::string& request)
    {
        send(request + "\n");
        return receive();
    }

private:
    int fd_;
    bool connected_ = false;
    bool closedByPeer_ = false;
};

class NutServerTest : public ::testing::Test {
protected:
    void SetUp() override { start(std::chrono::seconds(120)); }

    void start(std::chrono::milliseconds idle, NutSecurity security = {})
    {
        directory.set("cab1", AnsweringReport());
        NutLimits limits;
        limits.maxClients = 50;
        limits.maxClientsPerAddress = 50;
        limits.idleTimeout = idle;
        server.reset();
        auto listening = NutServer::Listen("127.0.0.1:0", directory, limits, "2.02", std::move(security));
        ASSERT_TRUE(std::holds_alternative<std::unique_ptr<NutServer>>(listening)) << std::get<std::string>(listening);
        server = std::move(std::get<std::unique_ptr<NutServer>>(listening));
        good = std::make_unique<Connection>(server->boundPort());
    }

    void expectGoodClientServed()
    {
        EXPECT_EQ(good->ask("GET VAR cab1 ambient.temperature"), "VAR cab1 ambient.temperature \"24\"\n");
    }

    // Declared before the server, which is built on it, so the server is destroyed first.
    FakeDirectory directory;
    std::unique_ptr<NutServer> server;
    std::unique_ptr<Connection> good;
};

TEST_F(NutServerTest, BadInputIsAnsweredWithAnErrorOrClosed)
{
    // The length 11 is given because the binary text starts with a zero byte, which would end it
    // as a C string. 13 characters of command and 1011 of x make 1024, a line that is still taken;
    // the longer ones are refused and closed.
    const struct {
        const char* what;
        std::string bytes;
        const char* reply;  // the first line of the answer
        bool closes;
    } cases[] = {
        {"unknown command", "FROBNICATE\n", "ERR UNKNOWN-COMMAND\n", false},
        {"binary bytes", std::string("\x00\x01\xff\xfe\x80 LIST\n", 11), "ERR UNKNOWN-COMMAND\n", false},
        {"line of 1024 characters", "GET VAR cab1 " + std::string(1011, 'x') + "\n", "ERR VAR-NOT-SUPPORTED\n", false},
        {"overlong line", "GET VAR cab1 " + std::string(2000, 'x') + "\n", "ERR INVALID-ARGUMENT\n", true},
        {"overlong line without end", std::string(5000, 'A'), "ERR INVALID-ARGUMENT\n", true},
        {"requests after LOGOUT", "LOGOUT\nNETVER\n", "OK Goodbye\n", true},
    };
    for (const auto& c : cases) {
        Connection bad(server->boundPort());
        ASSERT_TRUE(bad.connected()) << c.what;
        bad.send(c.bytes);
        const std::string reply = bad.receive();
        // Only the first line counts. Without a line end find gives npos, npos + 1 wraps to 0 and
        // the empty text fails the comparison.
        EXPECT_EQ(reply.substr(0, reply.find('\n') + 1), c.reply) << c.what;
        if (c.closes)
            EXPECT_TRUE(bad.closedByPeer()) << c.what;
        else
            EXPECT_EQ(bad.ask("NETVER"), "1.3\n") << c.what;
        expectGoodClientServed();
    }
}

TEST_F(NutServerTest, AClientThatNeverReadsIsClosed)
{
    Connection greedy(server->boundPort());
    std::string requests;
    for (int i = 0; i < 200; ++i)
        requests += "LIST VAR cab1\n";
    // Some ten MB of replies pile up unread: the server lets go of the client
    // instead of keeping them.
    for (int round = 0; round < 30; ++round) {
        greedy.send(requests);
        expectGoodClientServed();
    }
    EXPECT_TRUE(greedy.closedByPeer());
    expectGoodClientServed();
}

TEST_F(NutServerTest, ClientsPastTheMaximumAreRefusedAndIdleOnesClosed)
{
    start(std::chrono::seconds(3));
    std::vector<std::unique_ptr<Connection>> crowd;
    for (int i = 0; i < 200; ++i)
        crowd.push_back(std::make_unique<Connection>(server->boundPort()));
    int served = 0, refused = 0;
    for (auto& client : crowd) {
        const std::string reply = client->ask("NETVER");
        served += reply == "1.3\n";
        refused += reply == "ERR DRIVER-NOT-CONNECTED server full: too many clients\n";
    }
    EXPECT_EQ(served, 49);  // the good client holds one place
    EXPECT_EQ(refused, 151);
    expectGoodClientServed();
    EXPECT_TRUE(test::WaitFor([&] { return server->counters().refused == 151u; }));
    // Idle for the idle time: closed, and their places free again.
    EXPECT_TRUE(crowd.front()->closedByPeer());
    crowd.clear();
    EXPECT_TRUE(test::WaitFor([&] { return server->counters().clients.load() == 0; }));
    Connection late(server->boundPort());
    EXPECT_EQ(late.ask("NETVER"), "1.3\n");
}

// The clients are dealt out over the server's threads in turn; whichever
// serves a client, it sees the logins and the forced shutdown of all.
TEST_F(NutServerTest, EveryClientSeesTheLoginsAndTheForcedShutdownOfAll)
{
    NutSecurity security;
    security.users.push_back({"monuser", HashPassword("secret").value(), false, false, {}, UpsmonRole::Primary});
    start(std::chrono::seconds(120), std::move(security));
    auto upsmon = std::make_unique<Connection>(server->boundPort());
    for (const char* request : {"USERNAME monuser", "PASSWORD secret", "LOGIN cab1-ups1"})
        ASSERT_EQ(upsmon->ask(request), "OK\n") << request;
    ASSERT_EQ(upsmon->ask("PRIMARY cab1-ups1"), "OK PRIMARY-GRANTED\n");
    ASSERT_EQ(upsmon->ask("FSD cab1-ups1"), "OK FSD-SET\n");
    std::vector<std::unique_ptr<Connection>> others;
    for (int i = 0; i < 8; ++i)
        others.push_back(std::make_unique<Connection>(server->boundPort()));
    for (auto& other : others) {
        EXPECT_EQ(other->ask("GET NUMLOGINS cab1-ups1"), "NUMLOGINS cab1-ups1 1\n");
        EXPECT_EQ(other->ask("GET VAR cab1-ups1 ups.status"), "VAR cab1-ups1 ups.status \"FSD OL\"\n");
    }
    upsmon.reset();
    for (auto& other : others)
        EXPECT_TRUE(test::WaitFor([&] { return other->ask("GET NUMLOGINS cab1-ups1") == "NUMLOGINS cab1-ups1 0\n"; }));
}

TEST(NutServer, ListenProblemIsTold)
{
    FakeDirectory directory;
    auto first = NutServer::Listen("127.0.0.1:0", directory, {}, "2.02");
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<NutServer>>(first));
    const int port = std::get<std::unique_ptr<NutServer>>(first)->boundPort();
    auto second = NutServer::Listen("127.0.0.1:" + std::to_string(port), directory, {}, "2.02");
    ASSERT_TRUE(std::holds_alternative<std::string>(second));
    EXPECT_NE(std::get<std::string>(second).find("another program listens there"), std::string::npos)
        << std::get<std::string>(second);
    auto bad = NutServer::Listen("example.org:3493", directory, {}, "2.02");
    ASSERT_TRUE(std::holds_alternative<std::string>(bad));
}

TEST(NutServer, AFailedPasswordIsAnsweredLateWithoutHoldingUpTheNextRequestsOrOtherClients)
{
    FakeDirectory directory;
    directory.set("cab1", AnsweringReport());
    NutSecurity security;
    security.users.push_back({"board", HashPassword("secret").value(), true, true, {}, UpsmonRole::None});
    auto listening = NutServer::Listen("127.0.0.1:0", directory, {}, "2.02", security);
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<NutServer>>(listening));
    const auto& server = std::get<std::unique_ptr<NutServer>>(listening);
    Connection wrong(server->boundPort()), other(server->boundPort());
    // The requests after the failed one wait with it, and are answered in order.
    wrong.send("USERNAME board\nPASSWORD wrong\nSET VAR cab1 rmk40.fan.temperature 30\nNETVER\n");
    // USERNAME and PASSWORD are both answered OK, even with the wrong password; the refusal comes
    // only with SET VAR. receive returns whatever came along, so an early refusal in the same read
    // would show here.
    EXPECT_EQ(wrong.receive(2), "OK\nOK\n");
    EXPECT_EQ(other.ask("GET VAR cab1 ambient.temperature"), "VAR cab1 ambient.temperature \"24\"\n");
    EXPECT_EQ(wrong.receive(2), "ERR ACCESS-DENIED\n1.3\n");
    // The refused SET VAR never got to queueWrite.
    EXPECT_TRUE(directory.writes.empty());
    server->setUsers({});
    Connection again(server->boundPort());
    // The right password this time: with the user list emptied it is refused just like a wrong
    // one.
    again.send("USERNAME board\nPASSWORD secret\nSET VAR cab1 rmk40.fan.temperature 30\n");
    EXPECT_EQ(again.receive(3), "OK\nOK\nERR ACCESS-DENIED\n") << "the users of a re-read count";
}

}  // namespace
}  // namespace rmk40::service
