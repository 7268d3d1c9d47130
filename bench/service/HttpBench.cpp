// Both programs' HTTP side under many kept-alive scrapers: rmk40-exporter's
// /metrics and rmk40d's /probe, each with 50 and with 200 clients asking
// every 100 ms on a connection each keeps open, as Prometheus keeps its own.
// The clients come from loopback addresses of their own, 50 to an address,
// as scrapers on several hosts would.
//
//   bench_http [seconds per load = 5]
//
// RMK40_EXPORTER and RMK40D name other builds of the programs to measure, for
// a comparison on the same machine.
//
// Goal: p99 < 5 ms.

#include "bench/support/KeptConnection.h"
#include "bench/support/Measures.h"
#include "bench/support/Simulator.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/LocalHttp.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace rmk40::bench;
using rmk40::test::ChildProgram;
using rmk40::test::FreePort;
using rmk40::test::LogTo;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kClientsPerAddress = 50;
constexpr auto kPace = 100ms;

const char* ProgramPath(const char* variable, const char* built)
{
    const char* other = std::getenv(variable);
    // A variable that is set but empty counts as unset.
    return other && *other ? other : built;
}

// Asks again every 100 ms until a 200 comes, since a program just started refuses connections
// until it listens. The 30 s are checked between requests, so a slow last one can run past them.
bool Answers(int port, const std::string& path)
{
    const auto upBy = Clock::now() + 30s;
    while (Clock::now() < upBy) {
        const auto reply = rmk40::test::HttpRequest(port, "GET", path);
        if (reply && reply->status == 200)
            return true;
        std::this_thread::sleep_for(100ms);
    }
    return false;
}

// `clients` scrapers, each on its kept connection every 100 ms, started
// spread over the first 100 ms; one line of figures.
void Load(const char* what, pid_t server, int port, const std::string& path, int clients, std::chrono::seconds time)
{
    // Guards latencies alone. Each client gathers its times in a vector of its own and takes the
    // lock once, after its last request, so that waiting for it adds nothing to a measured time.
    std::mutex mutex;
    std::vector<double> latencies;
    std::atomic<int> failures {0};
    // The 200 ms let the threads be created before the first slot falls due.
    const auto start = Clock::now() + 200ms;
    const auto end = start + time;
    const double cpuBefore = ProcessCpuSeconds(server);
    std::vector<std::thread> threads;
    for (int i = 0; i < clients; ++i) {
        threads.emplace_back([&, i] {
            const in_addr_t source = INADDR_LOOPBACK + 1 + static_cast<in_addr_t>(i / kClientsPerAddress);
            KeptConnection connection(port, path, source);
            std::vector<double> mine;
            // Multiplying before dividing matters, as the milliseconds are whole: 100 ms / 200
            // would be 0 and start all clients together, while 3 * 100 ms / 200 puts client 3 at 1
            // ms. The slots are fixed in advance, so after a slow reply sleep_until returns at
            // once and the client catches up; over 5 s each client makes 50 requests.
            for (auto next = start + i * kPace / clients; next < end; next += kPace) {
                std::this_thread::sleep_until(next);
                // The first scrape also opens the connection, so its time includes the connect.
                const auto began = Clock::now();
                const bool ok = connection.scrape().has_value();
                mine.push_back(std::chrono::duration<double, std::milli>(Clock::now() - began).count());
                if (!ok)
                    ++failures;
            }
            std::lock_guard lock(mutex);
            latencies.insert(latencies.end(), mine.begin(), mine.end());
        });
    }
    for (auto& t : threads)
        t.join();
    const double cpu = ProcessCpuSeconds(server) - cpuBefore;
    std::printf("%s, %d kept-alive clients x 10/s, %lld s: %zu requests (%d failed), median %.2f ms, p99 %.2f ms, "
                "max %.1f ms, server CPU %.0f %% of a core\n",
                what, clients, static_cast<long long>(time.count()), latencies.size(), failures.load(),
                Percentile(latencies, 0.5), Percentile(latencies, 0.99), Percentile(latencies, 1.0),
                100 * cpu / static_cast<double>(time.count()));
}

}  // namespace

int main(int argc, char** argv)
{
    // Text that is no number gives 0 and is raised to 1 s, which also keeps Load from dividing by
    // zero.
    const std::chrono::seconds time(argc > 1 ? std::max(1, std::atoi(argv[1])) : 5);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::signal(SIGPIPE, SIG_IGN);
    // One simulator for each program: two readers of one terminal would take bytes from each
    // other.
    const auto exporterSim = StartedSimulator(9600);
    const auto daemonSim = StartedSimulator(9600);
    if (!exporterSim || !daemonSim) {
        std::fprintf(stderr, "the simulators did not start\n");
        return 1;
    }
    char pattern[] = "/tmp/rmk40-http-bench-XXXXXX";
    const fs::path dir = ::mkdtemp(pattern);
    const int exporterPort = FreePort();
    const int nutPort = FreePort();
    const int daemonPort = FreePort();
    {
        // The inner scope closes the stream, so that the file is complete before the daemon reads
        // it.
        std::ofstream config(dir / "rmk40d.toml");
        config << "state_directory = \"" << (dir / "state").string() << "\"\n[nut]\nlisten = \"127.0.0.1:" << nutPort
               << "\"\n[http]\nlisten = \"127.0.0.1:" << daemonPort << "\"\n[cabinet.cab1]\nport = \""
               << daemonSim->slavePath() << "\"\ninterval = 2\n";
    }
    std::printf("goal p99 < 5 ms\n");
    {
        // Both program objects are destroyed at the end of this scope, before their simulators
        // stop and the folder with their logs goes.
        ChildProgram exporter({ProgramPath("RMK40_EXPORTER", RMK40_EXPORTER_PROGRAM), "--port",
                               exporterSim->slavePath(), "--listen", "127.0.0.1:" + std::to_string(exporterPort),
                               "--interval", "2"},
                              LogTo(dir / "exporter.log"));
        ChildProgram daemon({ProgramPath("RMK40D", RMK40D_PROGRAM), "--config", (dir / "rmk40d.toml").string()},
                            LogTo(dir / "rmk40d.log"));
        if (!Answers(exporterPort, "/metrics") || !Answers(daemonPort, "/probe?target=cab1")) {
            // This return leaves the folder in place, so that the log can be read.
            std::fprintf(stderr, "a program did not come up; its log is in %s\n", dir.c_str());
            return 1;
        }
        for (const int clients : {50, 200}) {
            Load("rmk40-exporter /metrics", exporter.Pid(), exporterPort, "/metrics", clients, time);
            Load("rmk40d /probe?target=cab1", daemon.Pid(), daemonPort, "/probe?target=cab1", clients, time);
        }
    }
    exporterSim->stop();
    daemonSim->stop();
    fs::remove_all(dir);
    return 0;
}
