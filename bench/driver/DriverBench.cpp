// Times the driver's exchanges against the simulator paced at real line
// speed, as ratios to the physical line time (characters x 10 bits / baud),
// and counts the port layer's sleeping calls (pauses and waits) and the
// calling thread's CPU time per exchange.
//
//   bench_driver [repetitions]

#include "bench/support/Measures.h"
#include "driver/FrameProtocol.h"
#include "driver/PosixPort.h"
#include "driver/include/rmk40.h"
#include "driver/rmk40drv.h"
#include "sim/PtyServer.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <tuple>

namespace {

using rmk40::bench::ThreadCpuSeconds;
using Clock = std::chrono::steady_clock;

// The POSIX port with a count of the calls that may sleep.
class CountingPort final : public rmk40::PortLayer {
public:
    // Counts calls to Pause and WaitForInput, whether or not a call really slept.
    long sleepingCalls = 0;

    // The forwarding calls leave the count alone; only Pause and WaitForInput raise it.
    bool PortAvailable(int32_t portIndex) override { return port_.PortAvailable(portIndex); }
    int32_t OpenPort(int32_t portIndex, int32_t receiveQueue, int32_t sendQueue) override
    {
        return port_.OpenPort(portIndex, receiveQueue, sendQueue);
    }
    bool ConfigurePort(int32_t handle, int32_t baud) override { return port_.ConfigurePort(handle, baud); }
    void PortWrite(int32_t handle, const char* chars, int32_t count) override { port_.PortWrite(handle, chars, count); }
    int32_t PortRead(int32_t handle, char* buffer, int32_t count) override
    {
        return port_.PortRead(handle, buffer, count);
    }
    int32_t BytesWaiting(int32_t handle) override { return port_.BytesWaiting(handle); }
    bool DropsStaleInput() const override { return port_.DropsStaleInput(); }
    void ClosePort(int32_t handle) override { port_.ClosePort(handle); }
    void Pause(int32_t microseconds) override
    {
        ++sleepingCalls;
        port_.Pause(microseconds);
    }
    int32_t WaitForInput(int32_t handle, int32_t wanted, int32_t timeoutMicros) override
    {
        ++sleepingCalls;
        return port_.WaitForInput(handle, wanted, timeoutMicros);
    }

private:
    rmk40::PosixPort port_;
};

// One port serves the whole run: the driver is given its address, and Measure reads the count from
// the same object.
CountingPort& Port()
{
    static CountingPort port;
    return port;
}

// Has to run before the driver opens its port, because it puts the simulator's terminal path into
// the environment. The caller keeps the returned simulator alive for as long as the port is in
// use. A failed start ends the program.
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
    rmk40::UsePortLayer(&Port());
    rmk40::DriverState& s = rmk40::Driver();
    // The handle and the speed are entered into the driver's state by hand, since RMK40Init is not
    // called on this path.
    s.PortHandle = s.Port->OpenPort(0, 128, 128);
    if (!s.Port->ConfigurePort(s.PortHandle, baud)) {
        std::fprintf(stderr, "cannot configure the port at %d\n", baud);
        std::exit(1);
    }
    s.Baud = baud;
    RMK40GetAlarms();  // the phases' not-in-use marks
}

// A run may hold several exchanges: for a tick, main divides the sleeps and the CPU time by 14,
// while time and characters stay per run.
struct Measured {
    double seconds;        // per run
    long characters;       // on the line per run, request + reply
    double sleepingCalls;  // per run
    double cpuSeconds;     // of the calling thread per run
};

// Runs the exchanges `reps` times.
Measured Measure(int reps, const std::function<void(long&)>& run)
{
    long characters = 0;
    // The first run is left out of the results, so the characters and sleeping calls it added are
    // set back to zero before the clocks start.
    run(characters);  // warm up
    characters = 0;
    Port().sleepingCalls = 0;
    const double cpuBefore = ThreadCpuSeconds();
    const auto start = Clock::now();
    for (int i = 0; i < reps; ++i)
        run(characters);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // Characters are divided as whole numbers: 303 characters in 20 runs give 15. The other
    // figures keep their fractions.
    return {seconds / reps, characters / reps, static_cast<double>(Port().sleepingCalls) / reps,
            (ThreadCpuSeconds() - cpuBefore) / reps};
}

// Uses the lengths the driver holds for its latest exchange, so it must be called right after each
// request. A request of 6 with a reply of 9 gives 15; with a reply length of 0 it gives 6 + 4 =
// 10.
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
    // Two of the requests appear twice, which makes 14 entries. The 14 in main's table and its
    // label must change along with this list.
    const std::function<void()> requests[] = {
        [] { RMK40GetAlarms(); },    [] { RMK40GetSecAlarm(); }, [] { RMK40GetDig1Alarm(); },
        [] { RMK40GetFanStatus(); }, [] { RMK40GetSecAlarm(); }, [] { RMK40GetDig1Alarm(); },
        [] { RMK40GetTemp(); },      [] { RMK40GetHum(); },      [] { RMK40TempFan(9); },
        [] { RMK40TempAlarm(9); },   [] { RMK40HumAlarm(9); },   [] { RMK40GetPhase(0); },
        [] { RMK40GetPhase(1); },    [] { RMK40GetPhase(2); },
    };
    // The characters are added after each request, because the next one replaces the lengths
    // Exchanged reads.
    for (const auto& request : requests) {
        request();
        characters += Exchanged();
    }
}

// For example, 96 characters at 9600 baud take 960 / 9600 = 0.1 s.
double LineSeconds(long characters, int baud)
{
    return characters * 10.0 / baud;
}

}  // namespace

int main(int argc, char** argv)
{
    const int reps = argc > 1 ? std::atoi(argv[1]) : 20;
    std::printf("%-7s %-16s %10s %10s %7s %9s %10s\n", "baud", "exchange", "measured", "line", "ratio", "sleeps",
                "CPU");
    // Each speed gets its own simulator, which lives until the end of the pass.
    for (int baud : {2400, 4800, 9600, 19200}) {
        auto sim = StartSimulator(baud);
        ConnectAt(baud);
        const Measured temp = Measure(reps, OneTemperature);
        // A tick is much longer than a single query, so it gets a quarter of the repetitions: 20
        // give 5 ticks, and 1 to 3 still give one.
        const Measured tick = Measure(std::max(1, reps / 4), OneTick);
        for (const auto& [name, m, exchanges] :
             {std::tuple {"RMK40GetTemp", temp, 1}, std::tuple {"tick (14)", tick, 14}}) {
            const double line = LineSeconds(m.characters, baud);
            // A ratio of 1 would be the bare line time. 15 characters at 2400 baud need 62.5 ms,
            // so a measured 75 ms shows as 1.2.
            std::printf("%-7d %-16s %8.2fms %8.2fms %7.3f %9.2f %8.1fus\n", baud, name, m.seconds * 1e3, line * 1e3,
                        m.seconds / line, m.sleepingCalls / exchanges, m.cpuSeconds * 1e6 / exchanges);
        }
        // Closes the port while its simulator still exists, and leaves the driver free for the
        // next speed.
        RMK40Close();
    }
    std::printf("(sleeps: the port layer's pauses and waits per exchange; CPU: the calling thread's per exchange)\n");

    {
        // Times RMK40Init itself, which ConnectAt bypasses. The simulator starts before the clock,
        // so its start-up is not counted.
        auto sim = StartSimulator(19200);
        rmk40::UsePortLayer(&Port());
        const auto start = Clock::now();
        const bool found = RMK40Init(0);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        std::printf("RMK40Init, device at 19200: %s in %.1f ms\n", found ? "found" : "NOT found", ms);
        RMK40Close();
    }
    {
        auto sim = StartSimulator(2400);
        // Set before the clock starts, so the time shown is how long RMK40Init keeps trying when
        // nothing answers.
        sim->command("fault silence on");
        const auto start = Clock::now();
        const bool found = RMK40Init(0);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        std::printf("RMK40Init, silent port: %s after %.1f ms\n", found ? "found?!" : "gave up", ms);
        RMK40Close();
    }
    // The result of RMK40Init is only printed and does not affect the exit code; a simulator that
    // fails to start or a port that cannot be configured ends the program with 1.
    return 0;
}
