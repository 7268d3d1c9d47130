// rmk40d over a long stretch of a site's ordinary trouble: simulators killed
// and started again (the port gone, then back), alarms raised and cleared,
// re-reads now and then, one of which restarts a cabinet. At the end every
// cabinet must answer again and every alarm the daemon shows match its
// simulator's; the daemon's resident memory, descriptors and threads at
// the end are set beside those after the start. It prints the journal's
// events counted by kind (the daemon logs to stderr here).
//
//   bench_rmk40d_soak [cabinets = 50] [seconds = 600]
//
// Each cabinet is polled every second from a link in the bench's folder to
// its simulator's pseudo-terminal: a simulator started again has a terminal
// of another name, and the link follows it, as a udev rule's link follows an
// adapter pulled and plugged in again. Exit status 1 when an alarm state differs, a
// cabinet does not come back, or the descriptors or threads grew.
//
// RMK40D names another build of the daemon to measure; RMK40_SOAK_KEEP=1
// keeps its folder with the daemon's log.

#include "bench/service/DaemonPages.h"
#include "bench/support/Measures.h"
#include "bench/support/Simulator.h"
#include "cabinet/AlarmSources.h"
#include "sim/PtyServer.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/LocalHttp.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace rmk40::bench;
using namespace std::chrono_literals;
using rmk40::test::ChildProgram;
using rmk40::test::FreePort;
using rmk40::test::LogTo;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kBaud = 9600;
constexpr auto kKillEvery = 5s;
constexpr auto kAlarmEvery = 3s;
constexpr auto kReloadEvery = 60s;
constexpr int kMostDown = 5;  // simulators down at once

struct Figures {
    long residentKb = 0, files = 0, threads = 0;
};

Figures FiguresOf(pid_t daemon)
{
    return {ResidentKilobytes(daemon), OpenFileCount(daemon), ThreadCount(daemon)};
}

// One simulated cabinet behind its link; down while killed.
struct Cabinet {
    std::unique_ptr<rmk40sim::PtyServer> sim;
    fs::path link;
    Clock::time_point upAgain;
    std::set<int> raised;  // positions this bench raised on the running simulator

    bool start()
    {
        sim = StartedSimulator(kBaud);
        if (!sim)
            return false;
        std::error_code ignored;
        fs::remove(link, ignored);
        fs::create_symlink(sim->slavePath(), link);
        raised.clear();
        return true;
    }
    // The link goes with the simulator, as udev's link goes with an adapter
    // pulled: a link left behind would lead, once the terminal's number is
    // taken again, to another cabinet's simulator.
    void kill()
    {
        sim.reset();
        std::error_code ignored;
        fs::remove(link, ignored);
    }
};

std::string Config(int nutPort, int httpPort, const std::vector<Cabinet>& cabinets, int changed)
{
    std::ostringstream config;
    config << "[nut]\nlisten = \"127.0.0.1:" << nutPort << "\"\n[http]\nlisten = \"127.0.0.1:" << httpPort << "\"\n";
    for (std::size_t i = 0; i < cabinets.size(); ++i) {
        config << "[cabinet.cab" << i + 1 << "]\nport = \"" << cabinets[i].link.string() << "\"\ninterval = 1\n";
        if (static_cast<int>(i) == changed)
            config << "description = \"changed at a re-read\"\n";
    }
    return config.str();
}

// The alarm states the daemon shows for a cabinet: source -> active.
std::map<std::string, bool> DaemonAlarms(int httpPort, int cabinet)
{
    std::map<std::string, bool> alarms;
    const auto page = HttpGet(httpPort, "/probe?target=cab" + std::to_string(cabinet));
    if (!page)
        return alarms;
    const std::string prefix = "rmk40_alarm_active{source=\"";
    std::istringstream lines(*page);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(prefix, 0) == 0)
            if (const auto quote = line.find('"', prefix.size()); quote != std::string::npos)
                alarms[line.substr(prefix.size(), quote - prefix.size())]
                    = line.substr(quote).find(" 1") != std::string::npos;
    return alarms;
}

// The simulator's: the dump's "alarms" list, one field a position, empty
// for a position not in use.
std::map<std::string, bool> SimulatorAlarms(rmk40sim::PtyServer& sim)
{
    std::map<std::string, bool> alarms;
    std::istringstream lines(sim.command("dump"));
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("alarms=", 0) != 0)
            continue;
        std::istringstream fields(line.substr(7));
        int position = 0;
        for (std::string field; std::getline(fields, field, ','); ++position)
            if (const rmk40::AlarmSource* source = rmk40::SourceAt(position);
                source && source->Evaluated() && !field.empty())
                alarms[std::string(source->MachineName)] = field == "1";
    }
    return alarms;
}

// The cabinets whose alarms the daemon shows otherwise than their simulator.
std::vector<int> Differing(int httpPort, std::vector<Cabinet>& cabinets)
{
    std::vector<int> differing;
    for (std::size_t i = 0; i < cabinets.size(); ++i)
        if (DaemonAlarms(httpPort, static_cast<int>(i) + 1) != SimulatorAlarms(*cabinets[i].sim))
            differing.push_back(static_cast<int>(i) + 1);
    return differing;
}

std::size_t Count(const std::string& text, const std::string& what)
{
    std::size_t found = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++found;
    return found;
}

}  // namespace

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
    const auto length = std::chrono::seconds(argc > 2 ? std::max(10, std::atoi(argv[2])) : 600);
    const char* program = std::getenv("RMK40D") ? std::getenv("RMK40D") : RMK40D_PROGRAM;
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    char pattern[] = "/tmp/rmk40d-soak-XXXXXX";
    const fs::path dir = ::mkdtemp(pattern);
    std::vector<Cabinet> cabinets(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        cabinets[static_cast<std::size_t>(i)].link = dir / ("tty" + std::to_string(i + 1));
        if (!cabinets[static_cast<std::size_t>(i)].start()) {
            std::fprintf(stderr, "simulator %d did not start (see /proc/sys/kernel/pty/max)\n", i + 1);
            return 1;
        }
    }
    const int nutPort = FreePort(), httpPort = FreePort();
    const fs::path configPath = dir / "rmk40d.toml", logPath = dir / "rmk40d.log";
    std::ofstream(configPath) << Config(nutPort, httpPort, cabinets, -1);
    ChildProgram daemon({program, "--config", configPath.string()}, LogTo(logPath));
    const auto log = [&] {
        std::ifstream text(logPath);
        return std::string(std::istreambuf_iterator<char>(text), {});
    };
    const auto finish = [&](int status) {
        daemon.Stop();
        cabinets.clear();
        // RMK40_SOAK_KEEP keeps the folder with the daemon's log.
        if (std::getenv("RMK40_SOAK_KEEP"))
            std::printf("the daemon's log: %s\n", logPath.c_str());
        else
            fs::remove_all(dir);
        return status;
    };
    if (!AllAnswering(httpPort, count, 60s + std::chrono::seconds(count / 10))) {
        std::fprintf(stderr, "not every cabinet came up; the daemon's log:\n%s\n", log().c_str());
        return finish(1);
    }
    std::this_thread::sleep_for(5s);  // past the first ticks' allocations
    const Figures before = FiguresOf(daemon.Pid());
    Figures most = before;

    std::mt19937 random(40);
    const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    const auto& evaluated = rmk40::EvaluatedSources();
    int kills = 0, alarmChanges = 0, reloads = 0, restartedByReload = 0;
    int changed = -1;  // the cabinet whose table the last re-read changed
    const auto start = Clock::now();
    auto nextKill = start + kKillEvery, nextAlarm = start + kAlarmEvery, nextReload = start + kReloadEvery;
    for (auto now = Clock::now(); now < start + length; now = Clock::now()) {
        std::this_thread::sleep_for(250ms);
        int down = 0;
        for (Cabinet& cabinet : cabinets) {
            if (!cabinet.sim && now >= cabinet.upAgain && !cabinet.start())
                return finish((std::fprintf(stderr, "a simulator did not start again\n"), 1));
            down += cabinet.sim ? 0 : 1;
        }
        if (now >= nextKill) {
            nextKill += kKillEvery;
            Cabinet& cabinet = cabinets[static_cast<std::size_t>(pick(count))];
            if (cabinet.sim && down < kMostDown) {
                cabinet.kill();
                cabinet.upAgain = now + std::chrono::seconds(3 + pick(13));
                ++kills;
            }
        }
        if (now >= nextAlarm) {
            nextAlarm += kAlarmEvery;
            Cabinet& cabinet = cabinets[static_cast<std::size_t>(pick(count))];
            const int position
                = evaluated[static_cast<std::size_t>(pick(static_cast<int>(evaluated.size())))]->Position;
            const bool raise = !cabinet.raised.contains(position);
            if (cabinet.sim
                && cabinet.sim->command((raise ? "raise " : "clear ") + std::to_string(position)).rfind("OK", 0) == 0) {
                raise ? (void)cabinet.raised.insert(position) : (void)cabinet.raised.erase(position);
                ++alarmChanges;
            }
        }
        if (now >= nextReload) {
            nextReload += kReloadEvery;
            // Every other re-read changes one cabinet's table, the next one
            // takes the change back: each restarts that cabinet.
            const int changing = reloads % 2 == 1 ? pick(count) : -1;
            std::ofstream(configPath) << Config(nutPort, httpPort, cabinets, changing);
            ::kill(daemon.Pid(), SIGHUP);
            ++reloads;
            restartedByReload += (changing >= 0 ? 1 : 0) + (changed >= 0 ? 1 : 0);
            changed = changing;
        }
        const Figures now_ = FiguresOf(daemon.Pid());
        most = {std::max(most.residentKb, now_.residentKb), std::max(most.files, now_.files),
                std::max(most.threads, now_.threads)};
    }

    for (Cabinet& cabinet : cabinets)
        if (!cabinet.sim && !cabinet.start())
            return finish((std::fprintf(stderr, "a simulator did not start again\n"), 1));
    if (!AllAnswering(httpPort, count, 90s)) {
        std::fprintf(stderr, "not every cabinet came back\n");
        return finish(1);
    }
    std::vector<int> differing;
    for (const auto by = Clock::now() + 60s; Clock::now() < by; std::this_thread::sleep_for(1s))
        if ((differing = Differing(httpPort, cabinets)).empty())
            break;
    std::this_thread::sleep_for(5s);
    const Figures after = FiguresOf(daemon.Pid());
    const std::string text = log();

    std::printf("rmk40d with %d cabinets polled every second, %lld s: %d simulators killed and started again, %d "
                "alarm changes, %d SIGHUP (%d cabinets restarted by them)\n",
                count, static_cast<long long>(length.count()), kills, alarmChanges, reloads, restartedByReload);
    std::printf("alarm states at the end: %zu of %d cabinets differ from their simulator", differing.size(), count);
    for (const int cabinet : differing)
        std::printf(" cab%d", cabinet);
    std::printf("\nresident memory %.1f -> %.1f MB (most %.1f), descriptors %ld -> %ld (most %ld), threads %ld -> %ld "
                "(most %ld)\n",
                static_cast<double>(before.residentKb) / 1024, static_cast<double>(after.residentKb) / 1024,
                static_cast<double>(most.residentKb) / 1024, before.files, after.files, most.files, before.threads,
                after.threads, most.threads);
    std::printf("journal lines: lost %zu (%zu with the port's reason), regained %zu, first-answer %zu, begin %zu, "
                "end %zu, reload %zu; lines of the polling beside them: %zu\n",
                Count(text, " event=lost]"), Count(text, "; cannot open the port: "), Count(text, " event=regained]"),
                Count(text, " event=first-answer]"), Count(text, " event=begin "), Count(text, " event=end "),
                Count(text, " event=reload]"), Count(text, "retrying") + Count(text, "re-initialising"));
    const bool flat = after.files == before.files && after.threads == before.threads;
    return finish(differing.empty() && flat ? 0 : 1);
}
