// The HTTP edges of the metrics server: the landing page at "/" for GET and
// HEAD, the metrics at /metrics, nothing anywhere else, and an address it
// cannot listen on given back as a reason.

#include "http/MetricsServer.h"
#include "tests/support/LocalHttp.h"
#include "tests/support/WaitFor.h"

#include <prometheus/counter.h>
#include <prometheus/registry.h>

#include <gtest/gtest.h>

#include <fcntl.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <variant>
#include <vector>

namespace rmk40::test {
namespace {

using http::MetricsServer;

// Runs the server on a free loopback port with a registry holding one counter at 3, whose line in
// the reply serves as proof that the metrics were served. The fixture covers plain requests; the
// tests outside it start servers of their own to try limits, timeouts and descriptor flags. Those
// hold raw connections open through KeptConnection and watch with ClosedByServer which of them the
// server drops.
class MetricsServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        prometheus::BuildCounter()
            .Name("rmk40_test_total")
            .Help("a test counter")
            .Register(*registry_)
            .Add({})
            .Increment(3);
        auto listening = MetricsServer::Listen("127.0.0.1:0", "<html>landing</html>\n", registry_);
        // The message is evaluated only when the check fails, so std::get for the reason does not
        // throw on success.
        ASSERT_TRUE(std::holds_alternative<std::unique_ptr<MetricsServer>>(listening))
            << std::get<std::string>(listening);
        server_ = std::move(std::get<std::unique_ptr<MetricsServer>>(listening));
        port_ = server_->boundPort();
        ASSERT_GT(port_, 0);
    }

    // Declared before server_ and so destroyed after it.
    std::shared_ptr<prometheus::Registry> registry_ = std::make_shared<prometheus::Registry>();
    std::unique_ptr<MetricsServer> server_;
    int port_ = 0;
};

TEST_F(MetricsServerTest, AnswersEachPathAndMethodAsDue)
{
    struct Case {
        const char* method;
        const char* target;
        int status;
        const char* bodyPart;  // nullptr: the body is empty
    };
    const Case cases[] = {
        {"GET", "/", 200, "<html>landing</html>"},
        {"HEAD", "/", 200, nullptr},
        {"GET", "/metrics", 200, "rmk40_test_total 3"},
        {"GET", "/metric", 404, ""},
        {"GET", "/index.html", 404, ""},
    };
    for (const Case& c : cases) {
        const std::string what = std::string(c.method) + " " + c.target;
        const auto reply = HttpRequest(port_, c.method, c.target);
        // Stops the test here, since the lines below dereference the reply.
        ASSERT_TRUE(reply) << what;
        EXPECT_EQ(reply->status, c.status) << what;
        // A null bodyPart demands an empty body, as HEAD must give. An empty string is found in
        // any body, so the 404 rows rely on the landing page check below instead.
        if (c.bodyPart == nullptr) {
            EXPECT_EQ(reply->body, "") << what;
        } else {
            EXPECT_NE(reply->body.find(c.bodyPart), std::string::npos) << what << ": " << reply->body;
        }
        // An unknown path must not fall back to the landing page under a 404 status.
        if (c.status == 404) {
            EXPECT_EQ(reply->body.find("landing"), std::string::npos) << what;
        }
    }
}

TEST(MetricsServer, AnAddressItCannotListenOnGivesTheReason)
{
    const auto registry = std::make_shared<prometheus::Registry>();
    // Kept alive to the end of the test, so that its port stays taken for the later attempts.
    auto first = MetricsServer::Listen("127.0.0.1:0", "x", registry);
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<MetricsServer>>(first));
    const std::string taken
        = "127.0.0.1:" + std::to_string(std::get<std::unique_ptr<MetricsServer>>(first)->boundPort());
    // Two different failures: a well-formed address whose port is in use, and one whose port is
    // not a number.
    for (const std::string& address : {taken, std::string("127.0.0.1:notaport")}) {
        const auto second = MetricsServer::Listen(address, "x", registry);
        ASSERT_TRUE(std::holds_alternative<std::string>(second)) << address;
        EXPECT_FALSE(std::get<std::string>(second).empty()) << address;
    }
    // The reason has to name the address, so that an operator can tell which setting is meant.
    EXPECT_NE(std::get<std::string>(MetricsServer::Listen(taken, "x", registry)).find(taken), std::string::npos);
}

// A kept-alive connection that got its reply, read by its Content-Length.
int KeptConnection(int port)
{
    const int fd = ConnectLoopback(port);
    // HTTP/1.1 keeps a connection open unless told otherwise, so leaving out "Connection: close"
    // is enough.
    const std::string request = "GET /metrics HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::string reply;
    char buffer[4096];
    // Stops as soon as the counter's line has arrived, since another recv on a kept connection
    // would block. The server's registry must therefore hold this counter at 3, as Limited sets it
    // up.
    for (ssize_t got;
         reply.find("rmk40_test_total 3\n") == std::string::npos && (got = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
        reply.append(buffer, static_cast<size_t>(got));
    // The caller owns the descriptor and closes it.
    return fd;
}

// Closed by the server: a read sees the end at once.
bool ClosedByServer(int fd)
{
    char byte;
    // Without waiting, an open connection with nothing to read gives -1 and EAGAIN, which counts
    // as not closed; 0 is an orderly close.
    const ssize_t got = ::recv(fd, &byte, 1, MSG_DONTWAIT);
    return got == 0 || (got < 0 && errno == ECONNRESET);
}

// A server with small limits on its registry.
std::unique_ptr<MetricsServer> Limited(const http::HttpLimits& limits,
                                       const std::shared_ptr<prometheus::Registry>& registry)
{
    // Registered here because KeptConnection waits for exactly this counter and value.
    prometheus::BuildCounter().Name("rmk40_test_total").Help("h").Register(*registry).Add({}).Increment(3);
    auto listening = MetricsServer::Listen("127.0.0.1:0", "x", registry, limits);
    if (!std::holds_alternative<std::unique_ptr<MetricsServer>>(listening))
        return nullptr;
    return std::move(std::get<std::unique_ptr<MetricsServer>>(listening));
}

TEST(MetricsServer, AConnectionBeyondTheAddresssLimitTakesThePlaceOfTheLongestIdle)
{
    const auto registry = std::make_shared<prometheus::Registry>();
    http::HttpLimits limits;
    limits.perAddress = 2;
    const auto server = Limited(limits, registry);
    ASSERT_TRUE(server);
    // Opened one after the other, each with its reply read, so the first has been idle longest
    // when the third arrives.
    const int first = KeptConnection(server->boundPort());
    const int second = KeptConnection(server->boundPort());
    EXPECT_FALSE(ClosedByServer(first));
    const int third = KeptConnection(server->boundPort());
    // The server closes in its own time, so this polls; the two checks after it then look at the
    // state once the eviction is done.
    EXPECT_TRUE(WaitFor([&] { return ClosedByServer(first); }));
    EXPECT_FALSE(ClosedByServer(second));
    EXPECT_FALSE(ClosedByServer(third));
    for (const int fd : {first, second, third})
        ::close(fd);
}

TEST(MetricsServer, AnIdleKeptConnectionIsClosedAfterTheIdleTimeout)
{
    const auto registry = std::make_shared<prometheus::Registry>();
    http::HttpLimits limits;
    // Shortened so that the wait stays brief; the client sends nothing more after its one request.
    limits.idleTimeout = std::chrono::milliseconds(300);
    const auto server = Limited(limits, registry);
    ASSERT_TRUE(server);
    const int fd = KeptConnection(server->boundPort());
    EXPECT_TRUE(WaitFor([&] { return ClosedByServer(fd); }));
    ::close(fd);
}

// The sockets open in this process now.
std::set<int> OpenSockets()
{
    std::set<int> sockets;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        // A descriptor may be gone by the time its link is read; the error code form skips it
        // instead of throwing.
        std::error_code error;
        const auto target = std::filesystem::read_symlink(entry.path(), error);
        // Socket links read like "socket:[4711]". The descriptor the iterator itself uses points
        // at a directory and so is left out.
        if (!error && target.string().rfind("socket:", 0) == 0)
            sockets.insert(std::atoi(entry.path().filename().c_str()));
    }
    return sockets;
}

// A program the daemon starts (a reaction) must not inherit the HTTP port or
// a client's connection, which would then stay open as long as it runs.
TEST(MetricsServer, ItsSocketsAreClosedAcrossExec)
{
    // Taken before the server starts, so that sockets the test program already had are not counted
    // as the server's.
    const std::set<int> before = OpenSockets();
    const auto registry = std::make_shared<prometheus::Registry>();
    const auto server = Limited({}, registry);
    ASSERT_TRUE(server);
    // Its reply has been read, so the server has accepted by now and its end of the connection is
    // open too.
    const int client = KeptConnection(server->boundPort());
    std::vector<int> servers;
    // Client and server share this process, so the client's own end has to be left out by hand.
    for (const int fd : OpenSockets())
        if (!before.count(fd) && fd != client)
            servers.push_back(fd);
    EXPECT_EQ(servers.size(), 2u) << "the listener and the accepted connection";
    for (const int fd : servers)
        EXPECT_TRUE(::fcntl(fd, F_GETFD) & FD_CLOEXEC) << fd;
    ::close(client);
}

}  // namespace
}  // namespace rmk40::test
