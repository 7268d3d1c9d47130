// rmk40d's SNMP side with many cabinets, under Debian's snmpd as master and
// with snmptrapd as the notifications' receiver (both as the tests start
// them): a full snmpbulkwalk of RMK40-MIB, timed as an NMS's poll would be,
// back to back; how far any cabinet's tick falls behind its 2 s period
// without SNMP and while the walks run; then one alarm raised on every
// cabinet at once and how many of the notifications reach snmptrapd within
// 5 s.
//
//   bench_snmp [cabinets = 100] [seconds = 20]
//
// Goals: a full walk < 200 ms on loopback, no lag beyond the quiet one, 100
// of 100 notifications within 5 s. The IETF base MIBs that snmptrapd
// translates by come from scripts/fetch-base-mibs.sh (ctest -R SnmpBaseMibs
// fetches them into the build folder).

#include "bench/support/Measures.h"
#include "bench/support/Simulator.h"
#include "bench/support/TickWatch.h"
#include "tests/support/LocalHttp.h"
#include "tests/support/ServedDaemon.h"
#include "tests/support/SnmpMaster.h"
#include "tests/support/TestFiles.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace rmk40::bench;
namespace test = rmk40::test;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr const char* kRmk40Mib = ".1.3.6.1.4.1.32473";
constexpr const char* kStatusColumn = ".1.3.6.1.4.1.32473.1.1.1.5";

double Seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

int Answering(const test::SnmpMaster& master)
{
    int count = 0;
    for (const auto& [name, value] : master.walk(test::SnmpMaster::kReader, {}, kStatusColumn, true))
        count += value == "1";
    return count;
}

// The widest spacing of any cabinet's ticks while `during` runs for the
// stretch, reading /metrics every 200 ms.
double WidestSpacing(int httpPort, std::chrono::seconds stretch, int& fewestTicks)
{
    TickWatch ticks;
    for (const auto end = Clock::now() + stretch; Clock::now() < end; std::this_thread::sleep_for(200ms))
        if (const auto page = test::HttpRequest(httpPort, "GET", "/metrics"); page && page->status == 200)
            ticks.see(page->body, Clock::now());
    fewestTicks = ticks.fewestTicks();
    return ticks.widestSpacing();
}

std::size_t Count(const std::string& text, const std::string& what)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++count;
    return count;
}

}  // namespace

int main(int argc, char** argv)
{
    const int cabinets = argc > 1 ? std::atoi(argv[1]) : 100;
    const auto stretch = std::chrono::seconds(argc > 2 ? std::atoi(argv[2]) : 20);
    const test::SnmpMibs mibs {RMK40_BASE_MIBS, RMK40_MIB_DIR};
    if (!fs::exists(mibs.base + "/SNMPv2-SMI.mib")) {
        std::fprintf(stderr, "no base MIBs in %s: run scripts/fetch-base-mibs.sh (or ctest -R SnmpBaseMibs)\n",
                     mibs.base.c_str());
        return 2;
    }

    test::ServedDaemon daemon(RMK40D_PROGRAM);
    test::SnmpTrapReceiver traps(daemon.Folder() / "snmptrapd", mibs);
    test::SnmpMaster master(daemon.Folder() / "snmpd", traps.port);
    if (!traps.start() || !master.start()) {
        std::fprintf(stderr, "snmptrapd or snmpd did not start:\n%s\n", master.log().c_str());
        return 1;
    }
    std::vector<std::unique_ptr<rmk40sim::PtyServer>> simulators;
    std::string tables = "[snmp]\nagentx = \"" + master.agentx().string() + "\"\n";
    for (int i = 1; i <= cabinets; ++i) {
        simulators.push_back(StartedSimulator(9600));
        if (!simulators.back()) {
            std::fprintf(stderr, "simulator %d did not start\n", i);
            return 1;
        }
        tables += "[cabinet.cab" + std::to_string(i) + "]\nport = \"" + simulators.back()->slavePath()
            + "\"\ninterval = 2\n";
    }
    daemon.WriteConfig(tables, "state_directory = \"state\"\n");
    const auto launched = Clock::now();
    if (!daemon.Launch()) {
        std::fprintf(stderr, "rmk40d did not start\n");
        return 1;
    }
    while (Answering(master) < cabinets) {
        if (Clock::now() - launched > 180s) {
            std::fprintf(stderr, "not every cabinet answers over SNMP after 3 minutes:\n%s\n", daemon.Log().c_str());
            return 1;
        }
        std::this_thread::sleep_for(500ms);
    }
    std::printf("rmk40d with %d cabinets: all answering over SNMP after %.1f s\n", cabinets,
                Seconds(Clock::now() - launched));

    int fewest = 0;
    const double quietLag = WidestSpacing(daemon.httpPort, stretch, fewest);
    std::printf("quiet:     widest tick spacing %.2f s (period 2 s), fewest ticks %d\n", quietLag, fewest);

    std::atomic<bool> walking {true};
    std::vector<double> walks;
    std::size_t objects = 0;
    const double cpuBefore = ProcessCpuSeconds(daemon.Pid());
    const auto walkStart = Clock::now();
    std::thread walker([&] {
        while (walking) {
            const auto began = Clock::now();
            const test::ProgramRun run
                = master.client("snmpbulkwalk", test::SnmpMaster::kReader, {}, {"-On", "-Cr50", kRmk40Mib});
            walks.push_back(Seconds(Clock::now() - began) * 1000);
            objects = Count(run.output, "\n");
        }
    });
    const double walkedLag = WidestSpacing(daemon.httpPort, stretch, fewest);
    walking = false;
    walker.join();
    const double cpu = (ProcessCpuSeconds(daemon.Pid()) - cpuBefore) / Seconds(Clock::now() - walkStart);
    std::printf("walking:   widest tick spacing %.2f s, fewest ticks %d; rmk40d's CPU %.1f %% of a core\n", walkedLag,
                fewest, 100 * cpu);
    std::printf("snmpbulkwalk of RMK40-MIB (%zu objects, -Cr50, the client's start included): %zu walks, "
                "median %.0f ms, p95 %.0f ms, max %.0f ms\n",
                objects, walks.size(), Percentile(walks, 0.5), Percentile(walks, 0.95),
                *std::max_element(walks.begin(), walks.end()));

    const std::size_t before = Count(traps.log(), "rmk40AlarmBegins");
    const auto raised = Clock::now();
    for (auto& simulator : simulators)
        simulator->command("input ups1_mains on");
    std::size_t received = 0, inFive = 0;
    double last = 0;
    while (Clock::now() - raised < 30s) {
        received = Count(traps.log(), "rmk40AlarmBegins") - before;
        if (Clock::now() - raised <= 5s)
            inFive = received;
        if (received >= static_cast<std::size_t>(cabinets)) {
            last = Seconds(Clock::now() - raised);
            break;
        }
        std::this_thread::sleep_for(50ms);
    }
    std::printf("notifications: %zu of %d alarms raised at once within 5 s, %zu within 30 s", inFive, cabinets,
                received);
    if (last > 0)
        std::printf(" (the last after %.1f s)", last);
    std::printf("\n");

    daemon.Stop();
    master.stop();
    for (auto& simulator : simulators)
        simulator->stop();
    return 0;
}
