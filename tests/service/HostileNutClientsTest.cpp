// rmk40d's NUT side against the clients a service on a management network
// meets: ones that trickle a byte a second and never end their line, one
// address that opens every connection it can, and one that guesses
// passwords on many connections at once. The hostile ones come from
// 127.0.0.2, the legitimate client from 127.0.0.1; each case runs a daemon
// of its own, bounded in connections and time.

#include "service/PasswordHash.h"

#include "tests/support/LocalHttp.h"
#include "tests/support/ServedDaemon.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace rmk40::test {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr const char* kHostile = "127.0.0.2";

// A raw NUT connection from a loopback address of the test's choice.
class Client {
public:
    explicit Client(int port, const char* from = "127.0.0.1") : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_in source {};
        source.sin_family = AF_INET;
        ::inet_pton(AF_INET, from, &source.sin_addr);
        sockaddr_in server = Loopback(port);
        connected_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&source), sizeof source) == 0
            && ::connect(fd_, reinterpret_cast<sockaddr*>(&server), sizeof server) == 0;
    }
    ~Client() { ::close(fd_); }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    bool connected() const { return connected_; }
    void send(const std::string& bytes) { ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
    // What arrived within `wait` (nothing more once the server closed).
    void take(std::chrono::milliseconds wait = 0ms)
    {
        pollfd p {fd_, POLLIN, 0};
        while (!closed_ && ::poll(&p, 1, static_cast<int>(wait.count())) > 0) {
            char buffer[4096];
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0) {
                closed_ = true;
                break;
            }
            received_.append(buffer, static_cast<std::size_t>(n));
            wait = 0ms;
        }
    }
    const std::string& received() const { return received_; }
    int lines() const { return static_cast<int>(std::count(received_.begin(), received_.end(), '\n')); }
    bool closed() const { return closed_; }
    // The first reply line to a request (empty when none came within 10 s).
    std::string ask(const std::string& request)
    {
        send(request + "\n");
        const int before = lines();
        for (auto end = Clock::now() + 10s; lines() == before && !closed_ && Clock::now() < end;)
            take(100ms);
        std::size_t start = 0;
        for (int i = 0; i < before; ++i)
            start = received_.find('\n', start) + 1;
        return received_.substr(start, received_.find('\n', start) - start);
    }

private:
    int fd_;
    bool connected_ = false;
    bool closed_ = false;
    std::string received_;
};

std::vector<std::unique_ptr<Client>> Crowd(int port, int count)
{
    std::vector<std::unique_ptr<Client>> crowd;
    for (int i = 0; i < count; ++i)
        crowd.push_back(std::make_unique<Client>(port, kHostile));
    return crowd;
}

// 20 connections that send a byte a second and never end their line hold
// no place for long: each is closed after the time a line may take, and a
// legitimate client is served while they go on trickling.
void TricklingClientsHoldNoPlace(ServedDaemon& daemon)
{
    auto crowd = Crowd(daemon.nutPort, 20);
    std::atomic<bool> stop {false};
    std::thread trickle([&] {
        for (int second = 0; second < 90 && !stop; ++second) {
            for (auto& client : crowd)
                client->send("G");
            std::this_thread::sleep_for(1s);
        }
    });
    EXPECT_TRUE(WaitFor([&] { return Client(daemon.nutPort).ask("NETVER") == "1.3"; }, 60s))
        << "a legitimate client was kept out";
    EXPECT_TRUE(WaitFor([&] {
        for (auto& client : crowd)
            client->take();
        return std::all_of(crowd.begin(), crowd.end(), [](const auto& c) { return c->closed(); });
    }));
    stop = true;
    trickle.join();
}

// One address cannot take every place; those past its limit are told that
// the server is full, which no client reads as a failed login.
void OneAddressCannotTakeEveryPlace(ServedDaemon& daemon)
{
    auto crowd = Crowd(daemon.nutPort, 40);
    const std::string full = "ERR DRIVER-NOT-CONNECTED server full: too many clients from this address\n";
    int told = 0;
    EXPECT_TRUE(WaitFor([&] {
        told = 0;
        for (auto& client : crowd) {
            client->take();
            told += client->received() == full && client->closed();
        }
        return told == 20;
    })) << told
        << " of the 40 were told the server is full";
    EXPECT_EQ(Client(daemon.nutPort).ask("NETVER"), "1.3");
    for (auto& client : crowd)
        EXPECT_NE(client->received(), "ERR ACCESS-DENIED\n");
}

// Guesses on 8 connections at once: the address's checks are made one after
// another, the second answered only after the first delay and the one it
// earned (1 s + 2 s); four wait their turn, the other three are refused
// unchecked and closed at once. Another address logs in meanwhile.
void ParallelGuessesTakeTurns(ServedDaemon& daemon)
{
    auto crowd = Crowd(daemon.nutPort, 8);
    const auto sent = Clock::now();
    for (auto& client : crowd)
        client->send("USERNAME board\nPASSWORD wrong\nSET VAR cab1 ambient.temperature.high 45\n");
    // When each got its answer; the refused ones are closed right after it.
    std::vector<std::optional<Clock::time_point>> answeredAt(crowd.size());
    std::vector<Clock::time_point> answered;
    int refused = 0;
    WaitFor(
        [&] {
            refused = 0;
            answered.clear();
            for (std::size_t i = 0; i < crowd.size(); ++i) {
                crowd[i]->take();
                if (!answeredAt[i] && crowd[i]->lines() == 3)
                    answeredAt[i] = Clock::now();
                if (crowd[i]->closed())
                    refused += crowd[i]->received() == "OK\nOK\nERR ACCESS-DENIED\n";
                else if (answeredAt[i])
                    answered.push_back(*answeredAt[i]);
            }
            std::sort(answered.begin(), answered.end());
            return refused >= 3 && answered.size() >= 2;
        },
        60s);
    EXPECT_EQ(refused, 3) << daemon.Log();
    ASSERT_GE(answered.size(), 2u);
    EXPECT_GE(answered[0] - sent, 1s);
    EXPECT_GE(answered[1] - sent, 3s) << "the second guess was answered along with the first";
    Client right(daemon.nutPort);
    for (const char* request : {"USERNAME board", "PASSWORD secret"})
        ASSERT_EQ(right.ask(request), "OK");
    EXPECT_EQ(right.ask("SET VAR cab1 ambient.temperature.high 45"), "ERR DATA-STALE");
}

TEST(HostileNutClients, AreBoundedAndKeepNoLegitimateClientOut)
{
    const struct {
        const char* what;
        const char* nutLines;
        std::function<void(ServedDaemon&)> run;
    } cases[] = {
        {"trickling clients", "max_clients = 20\n", TricklingClientsHoldNoPlace},
        {"one greedy address", "max_clients = 30\n", OneAddressCannotTakeEveryPlace},
        {"parallel password guesses", "", ParallelGuessesTakeTurns},
    };
    const std::string users
        = ServedDaemon::UserTable("board", service::HashPassword("secret").value(), "actions = [\"SET\"]\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ServedDaemon daemon(RMK40D_PROGRAM);
        // A cabinet that never answers: the NUT side is what is tried.
        daemon.WriteConfig(ServedDaemon::CabinetTable("cab1", "tcp://127.0.0.1:" + std::to_string(FreePort()), "")
                               + users,
                           "", c.nutLines);
        ASSERT_TRUE(daemon.Launch());
        ASSERT_TRUE(WaitFor([&] {
            return Client(daemon.nutPort).ask("GET UPSDESC cab1") == "UPSDESC cab1 \"Unavailable\"";
        })) << daemon.Log();
        c.run(daemon);
        daemon.Stop();
    }
}

}  // namespace
}  // namespace rmk40::test
