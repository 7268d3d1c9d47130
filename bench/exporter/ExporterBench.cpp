// rmk40-exporter under load: /metrics latency with 50 concurrent scrapers (on
// kept connections, as Prometheus scrapes, and on a new one per scrape) and
// whether the poll cadence holds meanwhile; then the exporter's CPU share of
// one core and its resident memory over a minute at 9600 baud with one scrape
// every 10 s, as Prometheus would.
//
//   bench_exporter [load seconds = 20] [quiet seconds = 60]
//
// Goals: p99 < 5 ms, CPU < 0.5 %, RSS < 20 MB.

#include "bench/support/KeptConnection.h"
#include "bench/support/Measures.h"
#include "sim/PtyServer.h"
#include "tests/support/LocalHttp.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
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
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kScrapers = 50;
// Must equal the `--interval` value handed to the exporter below, because ReportCadence derives
// the allowed spacing of ticks from it.
constexpr double kIntervalSeconds = 2.0;

// Makes one scrape on a connection of its own. The request is HTTP/1.0 without keep-alive, so the
// server's close marks the end of the reply and the receive loop needs no Content-Length. A failed
// connect or a status other than 200 gives nullopt.
std::optional<std::string> Scrape(int port)
{
    const int fd = ConnectLoopback(port, 5);
    if (fd < 0)
        return std::nullopt;
    const std::string request = "GET /metrics HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::string reply;
    char buffer[16384];
    for (ssize_t got; (got = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
        reply.append(buffer, static_cast<size_t>(got));
    ::close(fd);
    // The server may answer a 1.0 request with either version in its status line; the 12
    // characters compared run through the status code.
    if (reply.compare(0, 12, "HTTP/1.1 200") != 0 && reply.compare(0, 12, "HTTP/1.0 200") != 0)
        return std::nullopt;
    return reply;
}

// Finds an unlabelled sample by the newline before its name and the space after it, so HELP and
// TYPE lines, longer names and labelled series do not match. A sample on the very first line of
// the page would not be found.
std::optional<double> Sample(const std::string& page, const std::string& name)
{
    const auto at = page.find("\n" + name + " ");
    if (at == std::string::npos)
        return std::nullopt;
    // The 2 skips the newline and the space: for `rmk40_up`, 8 characters long, the number starts
    // at `at` + 10.
    return std::strtod(page.c_str() + at + name.size() + 2, nullptr);
}

struct Tick {
    double endedAt;   // rmk40_last_poll_success_timestamp_seconds
    double duration;  // rmk40_poll_duration_seconds of that tick
};

// Records every tick the exporter reports, by the change of its timestamp.
class TickWatch {
public:
    // Called from all scraper threads at once. The page is parsed before the lock is taken, so
    // threads wait on each other only for the short list update.
    void see(const std::string& page)
    {
        const auto at = Sample(page, "rmk40_last_poll_success_timestamp_seconds");
        const auto duration = Sample(page, "rmk40_poll_duration_seconds");
        if (!at || !duration)
            return;
        std::lock_guard lock(mutex_);
        // Many pages show the same tick, and threads can deliver an older page after a newer one.
        // Taking only a strictly later timestamp drops both and keeps the list in ascending order,
        // which ReportCadence relies on.
        if (ticks_.empty() || ticks_.back().endedAt < *at)
            ticks_.push_back({*at, *duration});
    }
    std::vector<Tick> ticks()
    {
        std::lock_guard lock(mutex_);
        return ticks_;
    }

private:
    std::mutex mutex_;
    std::vector<Tick> ticks_;
};

// Compares each tick with the one before it, so n ticks give n - 1 verdicts. A tick that no scrape
// saw shows up as a spacing of about two intervals and counts as not held.
void ReportCadence(const char* phase, const std::vector<Tick>& ticks, double baselineDuration)
{
    int held = 0;
    double widest = 0;
    for (size_t i = 1; i < ticks.size(); ++i) {
        const double spacing = ticks[i].endedAt - ticks[i - 1].endedAt;
        widest = std::max(widest, spacing);
        // The next tick starts one interval after the last one started; its
        // end may be late by its own line time beyond the baseline.
        const double allowed = kIntervalSeconds + 1.05 * ticks[i].duration - ticks[i - 1].duration;
        // With a baseline and two ticks of 0.100 s each, the ends may lie up to 2 + 0.105 - 0.100
        // + 0.005 = 2.010 s apart, and the tick may last up to 0.107 s.
        if (spacing <= allowed + 0.005 && ticks[i].duration <= 1.05 * baselineDuration + 0.002)
            ++held;
    }
    std::vector<double> durations;
    for (const Tick& t : ticks)
        durations.push_back(t.duration);
    std::printf("%s: %zu ticks, widest spacing %.3f s, poll duration median %.1f ms max %.1f ms "
                "(quiet median %.1f ms), cadence held on %d of %zu\n",
                phase, ticks.size(), widest, 1000 * Percentile(durations, 0.5), 1000 * Percentile(durations, 1.0),
                1000 * baselineDuration, held, ticks.empty() ? 0 : ticks.size() - 1);
}

}  // namespace

int main(int argc, char** argv)
{
    const int loadSeconds = argc > 1 ? std::atoi(argv[1]) : 20;
    const int quietSeconds = argc > 2 ? std::atoi(argv[2]) : 60;

    rmk40sim::PtyServerOptions options;
    options.baud = 9600;
    rmk40sim::PtyServer sim(options);
    if (!sim.start()) {
        std::fprintf(stderr, "simulator: %s\n", sim.lastError().c_str());
        return 1;
    }
    const int port = FreePort();
    const std::string listen = "127.0.0.1:" + std::to_string(port);
    // The child points COM1 at the simulator's terminal and becomes the exporter. If the exec
    // fails it leaves through `_exit`, so it never runs the parent's code or exit handlers; the
    // parent then notices only that no page arrives.
    const pid_t exporter = ::fork();
    if (exporter == 0) {
        ::setenv("RMK40_COM1", sim.slavePath().c_str(), 1);
        ::execl(RMK40_EXPORTER_PROGRAM, RMK40_EXPORTER_PROGRAM, "--port", "COM1", "--listen", listen.c_str(),
                "--interval", "2", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Every return after the fork has to call this first, or the exporter would outlive the
    // benchmark. The wait also reaps the child.
    auto stopExporter = [exporter] {
        ::kill(exporter, SIGTERM);
        ::waitpid(exporter, nullptr, 0);
    };

    // Waits until the exporter reports a working device. Running out of time is not handled here:
    // the check for an empty baseline below catches an exporter that never delivered a tick.
    const auto upBy = Clock::now() + 30s;
    while (Clock::now() < upBy) {
        const auto page = Scrape(port);
        if (page && Sample(*page, "rmk40_up") == 1.0)
            break;
        std::this_thread::sleep_for(100ms);
    }

    // Quiet baseline of the poll's own duration.
    TickWatch quietTicks;
    // Ten seconds at a 2 s interval give about five ticks, each seen in several scrapes; TickWatch
    // reduces them to one entry per tick.
    for (const auto end = Clock::now() + 10s; Clock::now() < end; std::this_thread::sleep_for(200ms))
        if (const auto page = Scrape(port))
            quietTicks.see(*page);
    std::vector<double> quietDurations;
    for (const Tick& t : quietTicks.ticks())
        quietDurations.push_back(t.duration);
    const double baseline = Percentile(quietDurations, 0.5);
    if (quietDurations.empty()) {
        std::fprintf(stderr, "the exporter did not come up\n");
        stopExporter();
        return 1;
    }

    // Paced: each scraper asks every 100 ms, started 2 ms apart (500 scrapes a
    // second, ten times what 50 Prometheus servers at 1 s would send), on a
    // connection it keeps as Prometheus does, then on a new connection each
    // time. Saturated: each scraper asks again as soon as it has its answer.
    std::printf("rmk40-exporter at 9600 baud, interval %.0f s; goal p99 < 5 ms\n", kIntervalSeconds);
    // Shared by all three phases, so the cadence line printed after them covers the whole load
    // period.
    TickWatch loadTicks;
    struct Phase {
        bool paced, keepAlive;
        const char* name;
    };
    for (const Phase phase : {Phase {true, true, "each every 100 ms, connection kept"},
                              Phase {true, false, "each every 100 ms, a connection per scrape"},
                              Phase {false, false, "saturated, a connection per scrape"}}) {
        const bool paced = phase.paced;
        std::mutex latencyMutex;
        std::vector<double> latencies;
        std::atomic<int> failures {0};
        const auto loadStart = Clock::now();
        const auto loadEnd = loadStart + std::chrono::seconds(loadSeconds);
        const double loadCpuBefore = ProcessCpuSeconds(exporter);
        std::vector<std::thread> scrapers;
        for (int i = 0; i < kScrapers; ++i) {
            // Everything but `i` is captured by reference, which holds because the threads are
            // joined before the loop body ends. `i` is copied since the loop goes on changing it.
            scrapers.emplace_back([&, i] {
                // Each thread gathers its own latencies and merges them once at the end, so the
                // shared lock adds nothing to the measured times.
                std::vector<double> mine;
                KeptConnection kept(port, "/metrics");
                // Scraper 49 starts 98 ms in, so the 50 starts spread evenly over one 100 ms
                // period.
                auto next = loadStart + std::chrono::milliseconds(2 * i);
                while (Clock::now() < loadEnd) {
                    if (paced) {
                        std::this_thread::sleep_until(next);
                        // The schedule advances from the planned time, not from now: after a slow
                        // scrape the next waits are shorter or return at once, which keeps the
                        // average rate.
                        next += 100ms;
                    }
                    const auto started = Clock::now();
                    const auto page = phase.keepAlive ? kept.scrape() : Scrape(port);
                    // Taken before the result is checked, so failed scrapes count among the
                    // latencies and in the printed number of scrapes.
                    mine.push_back(std::chrono::duration<double, std::milli>(Clock::now() - started).count());
                    if (page)
                        loadTicks.see(*page);
                    else
                        ++failures;
                }
                std::lock_guard lock(latencyMutex);
                latencies.insert(latencies.end(), mine.begin(), mine.end());
            });
        }
        for (auto& t : scrapers)
            t.join();
        const double loadCpu = ProcessCpuSeconds(exporter) - loadCpuBefore;
        std::printf("/metrics, %d concurrent scrapers, %s, %d s: %zu scrapes (%d failed), median %.2f ms, "
                    "p99 %.2f ms, exporter CPU %.0f %% of a core meanwhile\n",
                    kScrapers, phase.name, loadSeconds, latencies.size(), failures.load(), Percentile(latencies, 0.5),
                    Percentile(latencies, 0.99), 100 * loadCpu / loadSeconds);
    }
    ReportCadence("poll cadence under load", loadTicks.ticks(), baseline);

    // Zero skips the quiet part, and also keeps the division by `quietSeconds` below from seeing
    // it.
    if (quietSeconds <= 0) {
        stopExporter();
        return 0;
    }
    const double quietCpuBefore = ProcessCpuSeconds(exporter);
    long rssMax = 0;
    for (int s = 0; s < quietSeconds; ++s) {
        // Scrapes at seconds 0, 10, 20 and so on, six in the default minute; only the load on the
        // exporter matters, so the page is dropped.
        if (s % 10 == 0)
            Scrape(port);
        rssMax = std::max(rssMax, ResidentKilobytes(exporter));
        std::this_thread::sleep_for(1s);
    }
    const double quietCpu = ProcessCpuSeconds(exporter) - quietCpuBefore;
    // For scale, 0.3 s of CPU time over 60 s is exactly the 0.5 % goal.
    std::printf("over %d s with a scrape every 10 s: CPU %.3f %% of a core (goal < 0.5 %%), "
                "resident memory up to %.1f MB (goal < 20 MB)\n",
                quietSeconds, 100 * quietCpu / quietSeconds, static_cast<double>(rssMax) / 1024);
    stopExporter();
    return 0;
}
