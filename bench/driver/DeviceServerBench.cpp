// Exchange time through ser2net on loopback against the same exchange on the
// local pseudo-terminal, at 2400, 4800 (skipped: the device is switched from
// 2400 to 9600), 9600 and 19200 baud, with ser2net's character delay off and
// at its default; then many handles on many simulators polled at once.
//
//   bench_device_server [exchanges] [cabinets]

#include "sim/PtyServer.h"
#include "tests/support/Ser2net.h"

#include <rmk40.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <ctime>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

std::unique_ptr<rmk40sim::PtyServer> Simulator(int baud)
{
    rmk40sim::PtyServerOptions options;
    options.baud = baud;
    options.drift = false;
    auto sim = std::make_unique<rmk40sim::PtyServer>(options);
    return sim->start() ? std::move(sim) : nullptr;
}

// Mean time of one humidity query, in microseconds; minus the number of
// failed queries when some failed, -1 when the port did not open.
double MeanExchange(const std::string& port, int exchanges)
{
    rmk40_t* h = rmk40_open(port.c_str());
    double mean = -1;
    if (rmk40_last_status(h) == RMK40_OK) {
        int32_t value = 0;
        int failures = 0;
        const auto start = Clock::now();
        for (int i = 0; i < exchanges; ++i)
            failures += rmk40_get_hum(h, &value) != RMK40_OK;
        const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
        mean = failures ? -failures : static_cast<double>(micros) / exchanges;
    }
    rmk40_close(h);
    return mean;
}

// The calling thread's CPU time: the simulators run in this process too, so
// the polling is measured on its own threads.
double ThreadCpuSeconds()
{
    timespec now {};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9;
}

// One cabinet's full tick as the monitor polls it: status, outputs,
// temperature, humidity, thresholds, phases.
bool FullTick(rmk40_t* h)
{
    const char* text = nullptr;
    int32_t n = 0;
    bool on = false;
    bool ok = rmk40_get_alarms(h, &text) == RMK40_OK;
    ok &= rmk40_get_fan_status(h, &on) == RMK40_OK && rmk40_get_sec_alarm(h, &on) == RMK40_OK
        && rmk40_get_dig1_alarm(h, &on) == RMK40_OK;
    ok &= rmk40_get_temp(h, &n) == RMK40_OK && rmk40_get_hum(h, &n) == RMK40_OK;
    ok &= rmk40_temp_fan(h, 9, &n) == RMK40_OK && rmk40_temp_alarm(h, 9, &n) == RMK40_OK
        && rmk40_hum_alarm(h, 9, &n) == RMK40_OK;
    ok &= rmk40_get_phase(h, 0, &n) == RMK40_OK && rmk40_get_phase(h, 1, &n) == RMK40_OK;
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    const int exchanges = argc > 1 ? std::atoi(argv[1]) : 50;
    const int cabinets = argc > 2 ? std::atoi(argv[2]) : 100;
    std::printf("%-6s %10s %14s %8s %14s %8s\n", "baud", "pty us", "ser2net us", "ratio", "chardelay us", "ratio");
    for (const int baud : {2400, 9600, 19200}) {
        auto sim = Simulator(baud);
        if (!sim)
            return 1;
        const double local = MeanExchange(sim->slavePath(), exchanges);
        double over[2] = {};
        for (const bool chardelay : {false, true}) {
            // One raw accepter at the device's speed.
            rmk40::test::Ser2net server(
                {{rmk40::test::Ser2netLine::Accepter::Raw, sim->slavePath(), baud, true, chardelay}});
            over[chardelay] = server.start() ? MeanExchange(server.Address(0), exchanges) : -1;
        }
        std::printf("%-6d %10.0f %14.0f %8.3f %14.0f %8.3f\n", baud, local, over[0], over[0] / local, over[1],
                    over[1] / local);
    }

    // Many handles at once, each polled from its own thread for a bounded run.
    std::vector<std::unique_ptr<rmk40sim::PtyServer>> sims;
    for (int i = 0; i < cabinets; ++i)
        sims.push_back(Simulator(9600));
    std::atomic<int> late {0}, failed {0};
    std::atomic<long> worstMicros {0};
    std::atomic<long> cpuMicros {0};
    constexpr int kTicks = 5;
    const auto start = Clock::now();
    std::vector<std::thread> threads;
    for (int i = 0; i < cabinets; ++i) {
        threads.emplace_back([&, i] {
            rmk40_t* h = rmk40_open(sims[static_cast<std::size_t>(i)]->slavePath().c_str());
            const double cpuStart = ThreadCpuSeconds();
            for (int tick = 0; tick < kTicks; ++tick) {
                const auto begin = Clock::now();
                failed += !FullTick(h);
                const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - begin).count();
                late += micros > 2'000'000;
                for (long worst = worstMicros; micros > worst && !worstMicros.compare_exchange_weak(worst, micros);) {
                }
                std::this_thread::sleep_until(begin + 2s);
            }
            cpuMicros += static_cast<long>((ThreadCpuSeconds() - cpuStart) * 1e6);
            rmk40_close(h);
        });
    }
    for (std::thread& t : threads)
        t.join();
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu = cpuMicros.load() / 1e6;
    std::printf("%d handles, %d ticks each at 9600: worst tick %.0f ms, %d over 2 s, %d failed; CPU %.2f s in %.1f s "
                "(%.1f %% of one core) in the polling threads\n",
                cabinets, kTicks, worstMicros.load() / 1000.0, late.load(), failed.load(), cpu, wall, 100 * cpu / wall);
    return failed.load() == 0 ? 0 : 1;
}
