// Times the driver's exchanges against the simulator paced at real line
// speed, as ratios to the physical line time (characters x 10 bits / baud).
//
//   bench_driver [repetitions]

#include "driver/FrameProtocol.h"
#include "driver/include/rmk40.h"
#include "driver/rmk40drv.h"
#include "sim/PtyServer.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

std::unique_ptr<rmk40sim::PtyServer> StartSimulator(int baud)
{
    rmk40sim::PtyServerOptions options;
    options.baud = baud;
    options.drift = false;
    auto sim = std::make_unique<rmk40sim::PtyServer>(options);
    if (!sim->start()) {
        std::fprintf(stderr, "simulator: %s\n", sim->lastError().c_str());
        std::exit(1);
    }
    ::setenv("RMK40_COM1", sim->slavePath().c_str(), 1);
    sim->command("used phase3");
    return sim;
}

// Opens the port straight at the device's speed, without negotiation.
void ConnectAt(int baud)
{
    rmk40::UsePortLayer(nullptr);
    rmk40::DriverState& s = rmk40::Driver();
    s.PortHandle = s.Port->OpenPort(0, 128, 128);
    if (!s.Port->ConfigurePort(s.PortHandle, baud)) {
        std::fprintf(stderr, "cannot configure the port at %d\n", baud);
        std::exit(1);
    }
    s.Baud = baud;
    RMK40GetAlarms();  // the phases' not-in-use marks
}

// Runs the exchanges `reps` times; returns seconds per run and the line
// characters (request + reply) of one run.
std::pair<double, long> Measure(int reps, const std::function<void(long&)>& run)
{
    long characters = 0;
    run(characters);  // warm up
    characters = 0;
    const auto start = Clock::now();
    for (int i = 0; i < reps; ++i)
        run(characters);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return {seconds / reps, characters / reps};
}

long Exchanged()
{
    const rmk40::DriverState& s = rmk40::Driver();
    return s.RequestLength + s.ReplyLength + (s.ReplyLength == 0 ? 4 : 0);  // an acknowledgement is 4
}

void OneTemperature(long& characters)
{
    RMK40GetTemp();
    characters += Exchanged();
}

// The device tick's requests, in the polling cycle's order.
void OneTick(long& characters)
{
    const std::function<void()> requests[] = {
        [] { RMK40GetAlarms(); },    [] { RMK40GetSecAlarm(); }, [] { RMK40GetDig1Alarm(); },
        [] { RMK40GetFanStatus(); }, [] { RMK40GetSecAlarm(); }, [] { RMK40GetDig1Alarm(); },
        [] { RMK40GetTemp(); },      [] { RMK40GetHum(); },      [] { RMK40TempFan(9); },
        [] { RMK40TempAlarm(9); },   [] { RMK40HumAlarm(9); },   [] { RMK40GetPhase(0); },
        [] { RMK40GetPhase(1); },    [] { RMK40GetPhase(2); },
    };
    for (const auto& request : requests) {
        request();
        characters += Exchanged();
    }
}

double LineSeconds(long characters, int baud)
{
    return characters * 10.0 / baud;
}

}  // namespace

int main(int argc, char** argv)
{
    const int reps = argc > 1 ? std::atoi(argv[1]) : 20;
    std::printf("%-7s %-16s %10s %10s %7s\n", "baud", "exchange", "measured", "line", "ratio");
    for (int baud : {2400, 4800, 9600, 19200}) {
        auto sim = StartSimulator(baud);
        ConnectAt(baud);
        const auto [tempSeconds, tempChars] = Measure(reps, OneTemperature);
        const auto [tickSeconds, tickChars] = Measure(std::max(1, reps / 4), OneTick);
        std::printf("%-7d %-16s %8.2fms %8.2fms %7.3f\n", baud, "RMK40GetTemp", tempSeconds * 1e3,
                    LineSeconds(tempChars, baud) * 1e3, tempSeconds / LineSeconds(tempChars, baud));
        std::printf("%-7d %-16s %8.2fms %8.2fms %7.3f\n", baud, "tick (14)", tickSeconds * 1e3,
                    LineSeconds(tickChars, baud) * 1e3, tickSeconds / LineSeconds(tickChars, baud));
        RMK40Close();
    }

    {
        auto sim = StartSimulator(19200);
        rmk40::UsePortLayer(nullptr);
        const auto start = Clock::now();
        const bool found = RMK40Init(0);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        std::printf("RMK40Init, device at 19200: %s in %.1f ms\n", found ? "found" : "NOT found", ms);
        RMK40Close();
    }
    {
        auto sim = StartSimulator(2400);
        sim->command("fault silence on");
        const auto start = Clock::now();
        const bool found = RMK40Init(0);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        std::printf("RMK40Init, silent port: %s after %.1f ms\n", found ? "found?!" : "gave up", ms);
        RMK40Close();
    }
    return 0;
}
