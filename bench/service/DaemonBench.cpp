// rmk40d watching many cabinets at 9600 baud: the daemon's CPU share of one
// core and its resident memory over a quiet stretch in which nobody asks it
// anything; how far any cabinet's tick falls behind its 2 s period; then the
// NUT GET VAR round trip with 50 concurrent clients and the /probe latency
// with 50 scrapers each every 100 ms, with the daemon's CPU share meanwhile.
//
//   bench_rmk40d [cabinets = 100] [watch seconds = 60] [quiet seconds = 30]
//
// RMK40D names another build of the daemon to measure, for a comparison.
//
// Goals: lag < 0.5 s, CPU < 2 % of a core, RSS < 40 MB, GET VAR p99 < 2 ms,
// /probe p99 < 5 ms.
//
// The daemon publishes each cabinet's last poll duration, not when the poll
// ran; a new tick shows as a change of that duration, so /metrics is read
// every 200 ms and the lag is the widest spacing of changes beyond the period
// (to within the 200 ms of the reading). Those reads cost the daemon CPU of
// their own, which is why the quiet stretch comes first.

#include "bench/support/Measures.h"
#include "sim/PtyServer.h"
#include "tests/support/LocalHttp.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace rmk40::bench;
using rmk40::test::ConnectLoopback;
using rmk40::test::FreePort;
namespace test = rmk40::test;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kClients = 50;
constexpr double kIntervalSeconds = 2.0;
constexpr auto kLoadTime = 5s;

// One HTTP/1.0 request on its own connection; the body of a 200 reply.
std::optional<std::string> HttpGet(int port, const std::string& path)
{
    const std::optional<test::HttpResponse> response = test::HttpRequest(port, "GET", path);
    if (!response || response->status != 200)
        return std::nullopt;
    return response->body;
}

// The per-cabinet samples of one metric: cabinet name -> value.
std::map<std::string, double> PerCabinet(const std::string& page, const std::string& name)
{
    std::map<std::string, double> values;
    const std::string prefix = name + "{cabinet=\"";
    std::istringstream lines(page);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(prefix, 0) != 0)
            continue;
        const auto quote = line.find('"', prefix.size());
        const auto space = line.find(' ', quote);
        if (quote == std::string::npos || space == std::string::npos)
            continue;
        values[line.substr(prefix.size(), quote - prefix.size())] = std::strtod(line.c_str() + space + 1, nullptr);
    }
    return values;
}

// Each cabinet's ticks as the changes of its published poll duration.
class TickWatch {
public:
    void see(const std::string& page, Clock::time_point at)
    {
        for (const auto& [name, duration] : PerCabinet(page, "rmk40d_cabinet_poll_duration_seconds")) {
            Cabinet& cabinet = cabinets_[name];
            if (cabinet.seen && cabinet.duration == duration)
                continue;
            if (cabinet.seen && cabinet.ticks > 0)
                widest_ = std::max(widest_, std::chrono::duration<double>(at - cabinet.lastChange).count());
            if (cabinet.seen)
                ++cabinet.ticks;
            cabinet.seen = true;
            cabinet.duration = duration;
            cabinet.lastChange = at;
            longestPoll_ = std::max(longestPoll_, duration);
        }
    }
    double widestSpacing() const { return widest_; }
    double longestPoll() const { return longestPoll_; }
    int fewestTicks() const
    {
        int fewest = cabinets_.empty() ? 0 : 1 << 30;
        for (const auto& entry : cabinets_)
            fewest = std::min(fewest, entry.second.ticks);
        return fewest;
    }

private:
    struct Cabinet {
        bool seen = false;
        double duration = 0;
        Clock::time_point lastChange;
        int ticks = 0;
    };
    std::map<std::string, Cabinet> cabinets_;
    double widest_ = 0;
    double longestPoll_ = 0;
};

// Runs `clients` threads for kLoadTime, each timing `once` (false: failed);
// the latencies in milliseconds and the failures.
template <typename Once>
std::pair<std::vector<double>, int> Load(int clients, std::chrono::milliseconds pace, Once once)
{
    std::mutex mutex;
    std::vector<double> latencies;
    std::atomic<int> failures {0};
    const auto start = Clock::now();
    const auto end = start + kLoadTime;
    std::vector<std::thread> threads;
    for (int i = 0; i < clients; ++i) {
        threads.emplace_back([&, i] {
            std::vector<double> mine;
            auto next = start + std::chrono::milliseconds(2 * i);
            int fd = -1;
            while (Clock::now() < end) {
                if (pace.count() > 0) {
                    std::this_thread::sleep_until(next);
                    next += pace;
                }
                const auto began = Clock::now();
                const bool ok = once(fd);
                mine.push_back(std::chrono::duration<double, std::milli>(Clock::now() - began).count());
                if (!ok)
                    ++failures;
            }
            if (fd >= 0)
                ::close(fd);
            std::lock_guard lock(mutex);
            latencies.insert(latencies.end(), mine.begin(), mine.end());
        });
    }
    for (auto& t : threads)
        t.join();
    return {latencies, failures.load()};
}

// One GET VAR on a kept NUT connection, connecting again when it broke.
bool GetVar(int& fd, int port)
{
    static const std::string request = "GET VAR cab1 ambient.temperature\n";
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (fd < 0 && (fd = ConnectLoopback(port, 5)) < 0)
            return false;
        if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
            std::string reply;
            char buffer[512];
            ssize_t got = 0;
            while (reply.find('\n') == std::string::npos && (got = ::recv(fd, buffer, sizeof buffer, 0)) > 0)
                reply.append(buffer, static_cast<size_t>(got));
            if (got > 0)
                return reply.rfind("VAR cab1 ambient.temperature ", 0) == 0;
        }
        ::close(fd);
        fd = -1;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    const int cabinets = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
    const int watchSeconds = argc > 2 ? std::max(5, std::atoi(argv[2])) : 60;
    const int quietSeconds = argc > 3 ? std::max(5, std::atoi(argv[3])) : 30;
    const char* program = std::getenv("RMK40D") ? std::getenv("RMK40D") : RMK40D_PROGRAM;
    // Each phase's line as it ends, also into a file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    std::vector<std::unique_ptr<rmk40sim::PtyServer>> sims;
    rmk40sim::PtyServerOptions options;
    options.baud = 9600;
    options.drift = false;
    for (int i = 0; i < cabinets; ++i) {
        sims.push_back(std::make_unique<rmk40sim::PtyServer>(options));
        if (!sims.back()->start()) {
            std::fprintf(stderr, "simulator %d: %s\n", i + 1, sims.back()->lastError().c_str());
            return 1;
        }
    }

    char pattern[] = "/tmp/rmk40d-bench-XXXXXX";
    const fs::path dir = ::mkdtemp(pattern);
    const int nutPort = FreePort();
    const int httpPort = FreePort();
    {
        std::ofstream config(dir / "rmk40d.toml");
        config << "[nut]\nlisten = \"127.0.0.1:" << nutPort << "\"\n[http]\nlisten = \"127.0.0.1:" << httpPort
               << "\"\n";
        for (int i = 0; i < cabinets; ++i)
            config << "[cabinet.cab" << i + 1 << "]\nport = \"" << sims[static_cast<size_t>(i)]->slavePath()
                   << "\"\ninterval = " << kIntervalSeconds << "\n";
    }
    const std::string configPath = (dir / "rmk40d.toml").string();
    const std::string logPath = (dir / "rmk40d.log").string();
    const pid_t daemon = ::fork();
    if (daemon == 0) {
        if (!std::freopen(logPath.c_str(), "w", stderr) || !std::freopen(logPath.c_str(), "a", stdout))
            ::_exit(127);
        ::execl(program, program, "--config", configPath.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    auto stopAll = [&] {
        ::kill(daemon, SIGTERM);
        ::waitpid(daemon, nullptr, 0);
        for (auto& sim : sims)
            sim->stop();
        fs::remove_all(dir);
    };

    // Every cabinet answering before anything is measured.
    bool up = false;
    for (const auto by = Clock::now() + 60s; !up && Clock::now() < by; std::this_thread::sleep_for(200ms)) {
        const auto page = HttpGet(httpPort, "/metrics");
        if (!page)
            continue;
        const auto answering = PerCabinet(*page, "rmk40d_cabinet_up");
        up = static_cast<int>(answering.size()) == cabinets
            && std::all_of(answering.begin(), answering.end(), [](const auto& e) { return e.second == 1.0; });
    }
    if (!up) {
        std::fprintf(stderr, "not every cabinet came up within 60 s (log %s)\n", logPath.c_str());
        stopAll();
        return 1;
    }

    std::printf("rmk40d with %d cabinets at 9600 baud, interval %.0f s\n", cabinets, kIntervalSeconds);
    long rssMax = 0;
    const double quietCpuBefore = ProcessCpuSeconds(daemon);
    const auto quietStart = Clock::now();
    for (auto next = quietStart + 1s; next <= quietStart + std::chrono::seconds(quietSeconds); next += 1s) {
        std::this_thread::sleep_until(next);
        rssMax = std::max(rssMax, ResidentKilobytes(daemon));
    }
    const double quietCpu = ProcessCpuSeconds(daemon) - quietCpuBefore;
    const double quiet = std::chrono::duration<double>(Clock::now() - quietStart).count();
    std::printf("quiet, nothing asked, %.0f s: CPU %.2f %% of a core (goal < 2 %%), resident memory up to %.1f MB "
                "(goal < 40 MB)\n",
                quiet, 100 * quietCpu / quiet, static_cast<double>(rssMax) / 1024);

    TickWatch ticks;
    const double cpuBefore = ProcessCpuSeconds(daemon);
    const auto watchStart = Clock::now();
    const auto watchEnd = watchStart + std::chrono::seconds(watchSeconds);
    for (auto next = watchStart; Clock::now() < watchEnd; next += 200ms) {
        std::this_thread::sleep_until(next);
        if (const auto page = HttpGet(httpPort, "/metrics"))
            ticks.see(*page, Clock::now());
        rssMax = std::max(rssMax, ResidentKilobytes(daemon));
    }
    const double cpu = ProcessCpuSeconds(daemon) - cpuBefore;
    const double watched = std::chrono::duration<double>(Clock::now() - watchStart).count();
    std::printf("reading /metrics every 200 ms, %.0f s: worst lag of a tick behind its period %.2f s "
                "(goal < 0.5 s; widest spacing %.2f s, longest poll %.0f ms, fewest ticks of a cabinet %d), "
                "CPU %.2f %% of a core meanwhile, resident memory up to %.1f MB\n",
                watched, std::max(0.0, ticks.widestSpacing() - kIntervalSeconds), ticks.widestSpacing(),
                1000 * ticks.longestPoll(), ticks.fewestTicks(), 100 * cpu / watched,
                static_cast<double>(rssMax) / 1024);

    const double varCpuBefore = ProcessCpuSeconds(daemon);
    const auto [varLatencies, varFailures] = Load(kClients, 0ms, [nutPort](int& fd) { return GetVar(fd, nutPort); });
    const double varCpu = ProcessCpuSeconds(daemon) - varCpuBefore;
    std::printf("GET VAR, %d concurrent NUT clients on kept connections, %lld s: %zu round trips (%d failed), "
                "p50 %.3f ms, p99 %.3f ms (goal < 2 ms), CPU %.0f %% of a core meanwhile\n",
                kClients, static_cast<long long>(kLoadTime.count()), varLatencies.size(), varFailures,
                Percentile(varLatencies, 0.5), Percentile(varLatencies, 0.99),
                100 * varCpu / static_cast<double>(kLoadTime.count()));

    const double probeCpuBefore = ProcessCpuSeconds(daemon);
    const auto [probeLatencies, probeFailures] = Load(kClients, 100ms, [httpPort](int&) {
        const auto body = HttpGet(httpPort, "/probe?target=cab1");
        return body.has_value() && !body->empty();
    });
    const double probeCpu = ProcessCpuSeconds(daemon) - probeCpuBefore;
    std::printf("/probe?target=cab1, %d scrapers each every 100 ms, %lld s: %zu scrapes (%d failed), "
                "p50 %.2f ms, p99 %.2f ms (goal < 5 ms), CPU %.0f %% of a core meanwhile\n",
                kClients, static_cast<long long>(kLoadTime.count()), probeLatencies.size(), probeFailures,
                Percentile(probeLatencies, 0.5), Percentile(probeLatencies, 0.99),
                100 * probeCpu / static_cast<double>(kLoadTime.count()));

    stopAll();
    return 0;
}
