// The HTTP side of both programs at its edges, over raw sockets: requests
// framed so that a proxy in front could read them otherwise are refused and
// the connection closed, a path that does not decode cleanly is no other
// path, and idle, silent or slow clients neither hold the server nor keep
// legitimate scrapes from being answered.

#include "tests/support/ChildProgram.h"
#include "tests/support/LocalHttp.h"
#include "tests/support/ServedDaemon.h"
#include "tests/support/SimulatedCabinet.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cerrno>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace rmk40::test {
namespace {

using namespace std::chrono_literals;

enum class Program { Exporter, Daemon };

// One program on a simulated cabinet, serving on a free port.
class ServedProgram {
public:
    explicit ServedProgram(Program program) : program_(program), cabinet_(RMK40SIM_PROGRAM, dir_.Path()) { }

    bool start()
    {
        if (!cabinet_.start())
            return false;
        if (program_ == Program::Exporter) {
            port_ = FreePort();
            exporter_.Start({RMK40_EXPORTER_PROGRAM, "--port", cabinet_.link().string(), "--listen",
                             "127.0.0.1:" + std::to_string(port_), "--interval", "1"},
                            LogTo(dir_.File("exporter.log")));
        } else {
            daemon_ = std::make_unique<ServedDaemon>(RMK40D_PROGRAM);
            daemon_->WriteConfig(ServedDaemon::CabinetTable("cab1", cabinet_.link().string(), ""));
            port_ = daemon_->httpPort;
            daemon_->Launch();
        }
        return WaitFor([&] {
            const auto reply = HttpRequest(port_, "GET", scrapePath());
            return reply && reply->status == 200;
        });
    }

    int port() const { return port_; }
    // Where a Prometheus scrapes it.
    std::string scrapePath() const { return program_ == Program::Exporter ? "/metrics" : "/probe?target=cab1"; }
    std::string log() const { return daemon_ ? daemon_->Log() : exporter_.Log(); }

private:
    Program program_;
    TemporaryDirectory dir_;
    SimulatedCabinet cabinet_;
    ChildProgram exporter_;
    std::unique_ptr<ServedDaemon> daemon_;
    int port_ = 0;
};

std::string ProgramName(const ::testing::TestParamInfo<Program>& info)
{
    return info.param == Program::Exporter ? "Exporter" : "Daemon";
}

// What came back on a connection until the server closed it or went quiet.
struct Received {
    std::vector<int> statuses;  // of each whole reply, in order
    bool closed = false;        // by the server, not by our timeout
};

Received ReadReplies(int fd)
{
    Received received;
    std::string bytes;
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got > 0) {
            bytes.append(buffer, static_cast<size_t>(got));
            continue;
        }
        received.closed = got == 0 || errno == ECONNRESET;
        break;
    }
    for (size_t at = 0; bytes.compare(at, 5, "HTTP/") == 0;) {
        const size_t headerEnd = bytes.find("\r\n\r\n", at);
        if (headerEnd == std::string::npos)
            break;
        received.statuses.push_back(std::atoi(bytes.c_str() + bytes.find(' ', at) + 1));
        const std::string header = bytes.substr(at, headerEnd - at);
        const size_t length = header.find("Content-Length: ");
        at = headerEnd + 4 + (length == std::string::npos ? 0 : std::stoul(header.substr(length + 16)));
    }
    return received;
}

// A connection whose reads give up after `seconds`, sent `bytes` at once.
int SendRaw(int port, const std::string& bytes, int seconds = 5)
{
    const int fd = ConnectLoopback(port, seconds);
    if (fd >= 0)
        ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    return fd;
}

// A scrape on a connection of its own that must be answered within a few
// seconds: far longer than a scrape takes on a loopback, far shorter than
// the time a starved server keeps a client waiting.
bool ScrapeAnswered(int port, const std::string& path)
{
    const int fd = SendRaw(port, "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    if (fd < 0)
        return false;
    const Received received = ReadReplies(fd);
    ::close(fd);
    return received.statuses == std::vector<int> {200};
}

// Room in this process for the connections a case opens.
void AllowDescriptors(rlim_t wanted)
{
    rlimit limit {};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    if (limit.rlim_cur < wanted) {
        limit.rlim_cur = std::min(wanted, limit.rlim_max);
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

class HttpEdges : public ::testing::TestWithParam<Program> {
protected:
    void SetUp() override { ASSERT_TRUE(served_.start()) << served_.log(); }

    ServedProgram served_ {GetParam()};
};

TEST_P(HttpEdges, AmbiguousFramingAndBadPathsAreRefusedAndTheConnectionClosed)
{
    const std::string get = "GET /metrics HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    const std::string smuggled = "GET /metrics HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    const struct {
        const char* what;
        std::string request;
        std::vector<int> statuses;  // the connection is closed after them
    } cases[] = {
        {"two lengths", get + "Content-Length: 52\r\nContent-Length: 0\r\n\r\n" + smuggled, {400}},
        {"a length and a transfer coding",
         get + "Content-Length: 52\r\nTransfer-Encoding: chunked\r\n\r\n" + smuggled,
         {400}},
        {"a transfer coding on a GET", get + "Transfer-Encoding: chunked\r\n\r\n0\r\n\r\n" + smuggled, {400}},
        {"a blank before the colon", get + "Transfer-Encoding : chunked\r\n\r\n0\r\n\r\n" + smuggled, {400}},
        {"a list as the length", get + "Content-Length: 52, 0\r\n\r\n" + smuggled, {400}},
        {"a sign in the length", get + "Content-Length: +52\r\n\r\n" + smuggled, {400}},
        {"a body on a GET", get + "Content-Length: 5\r\n\r\nhello" + smuggled, {413}},
        {"an encoded NUL in the path", "GET /metrics%00 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n" + smuggled, {400}},
        {"an encoded NUL after the path", "GET /metrics%00.txt HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", {400}},
        {"a broken escape", "GET /metrics%zz HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", {400}},
        {"a cut escape", "GET /metrics%0 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", {400}},
        {"an escaped percent is no NUL",
         "GET /metrics%2500 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n" + smuggled,
         {404, 200}},
        {"a method without a page", "DELETE /metrics HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n" + smuggled, {405}},
        {"a POST with its body", "POST /metrics HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 3\r\n\r\na=1", {405}},
        {"a header beyond the limit", get + "X-Padding: " + std::string(20000, 'a') + "\r\n\r\n", {431}},
        {"no request line", "GARBAGE\r\n\r\n", {400}},
        {"two requests on one connection", get + "\r\n" + smuggled, {200, 200}},
    };
    for (const auto& c : cases) {
        const int fd = SendRaw(served_.port(), c.request);
        ASSERT_GE(fd, 0) << c.what;
        const Received received = ReadReplies(fd);
        ::close(fd);
        EXPECT_EQ(received.statuses, c.statuses) << c.what;
        EXPECT_TRUE(received.closed) << c.what << ": the server keeps the connection open";
    }
    EXPECT_TRUE(ScrapeAnswered(served_.port(), served_.scrapePath())) << served_.log();
}

// What the other clients do while nine scrapes, one a second, must each be
// answered: the time is well beyond the header timeout, so that clients held
// back by it have been closed by then.
enum class Crowd {
    IdleKeptAlive,  // one request each, then nothing on a kept connection
    Silent,         // connected, never a byte
    SlowHeader,     // a header that grows by a byte a second and never ends
};

TEST_P(HttpEdges, IdleSilentAndSlowClientsNeitherHoldTheServerNorStarveScrapes)
{
    const struct {
        const char* what;
        Crowd crowd;
        int connections;
        // Those the server has closed by the end: all of them for a client
        // that never completes its request; for idle ones at least all but
        // what one address may hold.
        int closedAtLeast;
    } cases[] = {
        {"1000 idle kept-alive connections", Crowd::IdleKeptAlive, 1000, 1000 - 64},
        {"80 silent connections", Crowd::Silent, 80, 80},
        {"80 slow headers", Crowd::SlowHeader, 80, 80},
    };
    AllowDescriptors(2048);
    for (const auto& c : cases) {
        const std::string keep = "GET " + served_.scrapePath() + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
        const std::string slow = "GET " + served_.scrapePath() + " HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ";
        std::vector<int> crowd;
        for (int i = 0; i < c.connections; ++i) {
            const int fd = ConnectLoopback(served_.port(), 1);
            if (fd < 0)
                continue;
            crowd.push_back(fd);
            if (c.crowd == Crowd::IdleKeptAlive)
                ::send(fd, keep.data(), keep.size(), MSG_NOSIGNAL);
            if (c.crowd == Crowd::SlowHeader)
                ::send(fd, slow.data(), slow.size(), MSG_NOSIGNAL);
        }
        int answered = 0;
        for (int round = 0; round < 9; ++round) {
            const auto next = std::chrono::steady_clock::now() + 1s;
            if (c.crowd == Crowd::SlowHeader)
                for (int fd : crowd)
                    ::send(fd, "a", 1, MSG_NOSIGNAL);
            answered += ScrapeAnswered(served_.port(), served_.scrapePath()) ? 1 : 0;
            std::this_thread::sleep_until(next);
        }
        EXPECT_EQ(answered, 9) << c.what;
        // Closed by the server: a read sees the end (after any replies that
        // were waiting) at once.
        int closed = 0;
        for (int fd : crowd) {
            char buffer[16384];
            ssize_t got;
            while ((got = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT)) > 0) {
            }
            closed += got == 0 || (got < 0 && errno == ECONNRESET) ? 1 : 0;
            ::close(fd);
        }
        EXPECT_GE(closed, c.closedAtLeast) << c.what << " (of " << crowd.size() << " connected)";
    }
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, HttpEdges, ::testing::Values(Program::Exporter, Program::Daemon), ProgramName);

}  // namespace
}  // namespace rmk40::test
