// rmk40d watching many cabinets at 9600 baud: the daemon's CPU share of one
// core, its threads and its resident memory over a quiet stretch in which
// nobody asks it anything; how far any cabinet's tick falls behind its 2 s
// period; then the NUT GET VAR round trip with 50 concurrent clients and the
// /probe latency with 50 scrapers each every 100 ms, with the daemon's CPU
// share meanwhile. Then the same GET VAR load against Debian's upsd
// (nut-server), when it is installed, serving the devices of the first
// cabinets with the variables rmk40d serves for them, through dummy-ups
// drivers: each device a .dev file, upsd.conf, ups.conf and upsd.users in a
// folder of their own, upsd on a free port, upsd and the drivers started here
// and stopped by their pids.
//
//   bench_rmk40d [cabinets = 100] [watch seconds = 60] [quiet seconds = 30]
//                [local|ser2net = local] [loads|noloads = loads]
//
// local: each cabinet a simulator on a pseudo-terminal of its own, which
// the daemon opens; ser2net: the same simulators behind one ser2net, each on
// a Telnet accepter without Nagle's delay as the README recommends, which
// the daemon reaches over TCP (ser2net's own CPU is told apart). noloads
// leaves the GET VAR and /probe loads out. many_cabinets.sh runs the four
// configurations of 100 and 500 cabinets.
//
// RMK40D names another build of the daemon to measure, for a comparison.
//
// Goals: lag < 0.5 s, CPU < 2 % of a core with 100 cabinets and < 5 % with
// 500, RSS < 40 MB with 100 and < 100 MB with 500, GET VAR p99 < 2 ms and no
// worse than upsd's, /probe p99 < 5 ms.
//
// The daemon publishes each cabinet's last poll duration, not when the poll
// ran; a new tick shows as a change of that duration, so /metrics is read
// every 200 ms and the lag is the widest spacing of changes beyond the period
// (to within the 200 ms of the reading). Those reads cost the daemon CPU of
// their own, which is why the quiet stretch comes first.

#include "bench/service/DaemonPages.h"
#include "bench/support/Measures.h"
#include "bench/support/Simulator.h"
#include "bench/support/TickWatch.h"
#include "sim/PtyServer.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/LocalHttp.h"
#include "tests/support/Ser2net.h"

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
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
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
using rmk40::test::ChildOptions;
using rmk40::test::ChildProgram;
using rmk40::test::ConnectLoopback;
using rmk40::test::FreePort;
using rmk40::test::LogTo;
namespace test = rmk40::test;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kClients = 50;
constexpr double kIntervalSeconds = 2.0;
constexpr auto kLoadTime = 5s;

// Runs `clients` threads for kLoadTime, each timing `once(fd, client)` (false:
// failed);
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
                const bool ok = once(fd, i);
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

// A connection from 127.0.0.<2 + client>: each client a host of its own, as
// the servers' per-address limits expect.
int ConnectAsClient(int port, int client)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    timeval timeout {5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    sockaddr_in source {};
    source.sin_family = AF_INET;
    source.sin_addr.s_addr = htonl(0x7F000002u + static_cast<std::uint32_t>(client));
    sockaddr_in server = rmk40::test::Loopback(port);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0
        || ::connect(fd, reinterpret_cast<sockaddr*>(&server), sizeof server) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// One GET VAR on a kept NUT connection, connecting again when it broke.
bool GetVar(int& fd, int port, int client = 0)
{
    static const std::string request = "GET VAR cab1 ambient.temperature\n";
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (fd < 0 && (fd = ConnectAsClient(port, client)) < 0)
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

constexpr const char* kUpsd = "/lib/nut/upsd";
constexpr const char* kDummyUps = "/lib/nut/dummy-ups";
// Devices of this many cabinets go to upsd: a driver process each.
constexpr int kUpsdCabinets = 10;

// A program started with NUT's configuration and state in `dir`, its output
// appended to `log`.
std::unique_ptr<ChildProgram> StartNutProgram(const std::vector<std::string>& argv, const fs::path& dir,
                                              const fs::path& log)
{
    ChildOptions options = LogTo(log);
    options.set = {"NUT_CONFPATH=" + dir.string(), "NUT_STATEPATH=" + dir.string()};
    return std::make_unique<ChildProgram>(argv, options);
}

// A device's variables as rmk40d lists them, as the lines of a dummy-ups
// .dev file ("name: value").
std::string DevFile(int port, const std::string& device)
{
    const int fd = ConnectLoopback(port, 5);
    if (fd < 0)
        return {};
    const std::string request = "LIST VAR " + device + "\n", end = "END LIST VAR " + device + "\n";
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::string reply;
    char buffer[4096];
    for (ssize_t got; reply.find(end) == std::string::npos && (got = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
        reply.append(buffer, static_cast<std::size_t>(got));
    ::close(fd);
    std::string dev;
    std::istringstream lines(reply);
    const std::string prefix = "VAR " + device + " ";
    for (std::string line; std::getline(lines, line);) {
        const auto space = line.find(' ', prefix.size());
        if (line.rfind(prefix, 0) != 0 || space == std::string::npos || line.size() < space + 3)
            continue;
        std::string value;
        for (std::size_t i = space + 2; i + 1 < line.size(); ++i)
            value += line[i] == '\\' && i + 2 < line.size() ? line[++i] : line[i];
        dev += line.substr(prefix.size(), space - prefix.size()) + ": " + value + "\n";
    }
    return dev;
}

// Debian's upsd with a dummy-ups driver per device, in a folder of its own.
class UpsdSite {
public:
    UpsdSite()
    {
        char pattern[] = "/tmp/upsd-bench-XXXXXX";
        dir_ = ::mkdtemp(pattern);
    }
    ~UpsdSite()
    {
        for (const auto& program : programs_)
            program->Stop();
        fs::remove_all(dir_);
    }
    UpsdSite(const UpsdSite&) = delete;
    UpsdSite& operator=(const UpsdSite&) = delete;

    // Serves the devices with the variables rmk40d (at rmk40dPort) serves
    // for them; false, with the reason on stderr, when it does not come up.
    bool start(int rmk40dPort, const std::vector<std::string>& devices)
    {
        std::ofstream ups(dir_ / "ups.conf");
        for (const std::string& device : devices) {
            const std::string dev = DevFile(rmk40dPort, device);
            if (dev.empty()) {
                std::fprintf(stderr, "upsd: rmk40d listed no variables of %s\n", device.c_str());
                return false;
            }
            std::ofstream(dir_ / (device + ".dev")) << dev;
            ups << "[" << device << "]\ndriver = dummy-ups\nport = " << device << ".dev\n";
        }
        ups.close();
        std::ofstream(dir_ / "upsd.conf") << "LISTEN 127.0.0.1 " << port << "\nMAXCONN 1024\n";
        std::ofstream(dir_ / "upsd.users") << "[bench]\npassword = bench\n";
        const fs::path log = dir_ / "nut.log";
        for (const std::string& device : devices)
            programs_.push_back(StartNutProgram({kDummyUps, "-a", device, "-u", "root", "-F"}, dir_, log));
        programs_.push_back(StartNutProgram({kUpsd, "-u", "root", "-F"}, dir_, log));
        upsd = programs_.back()->Pid();
        for (const auto by = Clock::now() + 30s; Clock::now() < by; std::this_thread::sleep_for(200ms)) {
            int fd = -1;
            if (GetVar(fd, port)) {
                ::close(fd);
                return true;
            }
            if (fd >= 0)
                ::close(fd);
        }
        std::ifstream text(log);
        std::fprintf(stderr, "upsd did not serve cab1 within 30 s:\n%s\n",
                     std::string(std::istreambuf_iterator<char>(text), {}).c_str());
        return false;
    }

    const int port = FreePort();
    pid_t upsd = -1;

private:
    fs::path dir_;
    std::vector<std::unique_ptr<ChildProgram>> programs_;
};

// The simulators and, behind ser2net, the server in front of them: the
// port names the daemon is given, one a cabinet.
class Cabinets {
public:
    bool start(int count, bool behindSer2net)
    {
        std::vector<test::Ser2netLine> lines;
        for (int i = 0; i < count; ++i) {
            sims_.push_back(StartedSimulator(9600));
            if (!sims_.back()) {
                std::fprintf(stderr, "simulator %d did not start (see /proc/sys/kernel/pty/max)\n", i + 1);
                return false;
            }
            lines.push_back({test::Ser2netLine::Accepter::Rfc2217, sims_.back()->slavePath(), 9600});
        }
        if (behindSer2net) {
            server_ = std::make_unique<test::Ser2net>(std::move(lines));
            if (!server_->start()) {
                std::fprintf(stderr, "ser2net did not start: %s\n", server_->log().c_str());
                return false;
            }
        }
        return true;
    }
    std::string port(int i) const
    {
        return server_ ? server_->Address(static_cast<std::size_t>(i)) : sims_[static_cast<size_t>(i)]->slavePath();
    }
    // The server's pid; 0 without one.
    pid_t server() const { return server_ ? server_->Pid() : 0; }
    void stop()
    {
        server_.reset();
        for (auto& sim : sims_)
            if (sim)
                sim->stop();
    }

private:
    std::vector<std::unique_ptr<rmk40sim::PtyServer>> sims_;
    std::unique_ptr<test::Ser2net> server_;
};

// The GET VAR and /probe loads; the GET VAR p99 in ms.
double RunLoads(pid_t daemon, int nutPort, int httpPort)
{
    const double varCpuBefore = ProcessCpuSeconds(daemon);
    const auto [varLatencies, varFailures]
        = Load(kClients, 0ms, [nutPort](int& fd, int client) { return GetVar(fd, nutPort, client); });
    const double varCpu = ProcessCpuSeconds(daemon) - varCpuBefore;
    std::printf("GET VAR, %d concurrent NUT clients on kept connections, %lld s: %zu round trips (%d failed), "
                "p50 %.3f ms, p99 %.3f ms (goal < 2 ms), CPU %.0f %% of a core meanwhile\n",
                kClients, static_cast<long long>(kLoadTime.count()), varLatencies.size(), varFailures,
                Percentile(varLatencies, 0.5), Percentile(varLatencies, 0.99),
                CpuShare(varCpu, static_cast<double>(kLoadTime.count())));

    const double probeCpuBefore = ProcessCpuSeconds(daemon);
    const auto [probeLatencies, probeFailures] = Load(kClients, 100ms, [httpPort](int&, int) {
        const auto body = HttpGet(httpPort, "/probe?target=cab1");
        return body.has_value() && !body->empty();
    });
    const double probeCpu = ProcessCpuSeconds(daemon) - probeCpuBefore;
    std::printf("/probe?target=cab1, %d scrapers each every 100 ms, %lld s: %zu scrapes (%d failed), "
                "p50 %.2f ms, p99 %.2f ms (goal < 5 ms), CPU %.0f %% of a core meanwhile\n",
                kClients, static_cast<long long>(kLoadTime.count()), probeLatencies.size(), probeFailures,
                Percentile(probeLatencies, 0.5), Percentile(probeLatencies, 0.99),
                CpuShare(probeCpu, static_cast<double>(kLoadTime.count())));
    return Percentile(varLatencies, 0.99);
}

}  // namespace

int main(int argc, char** argv)
{
    const int cabinets = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
    const int watchSeconds = argc > 2 ? std::max(5, std::atoi(argv[2])) : 60;
    const int quietSeconds = argc > 3 ? std::max(5, std::atoi(argv[3])) : 30;
    const bool behindSer2net = argc > 4 && std::strcmp(argv[4], "ser2net") == 0;
    const bool loads = !(argc > 5 && std::strcmp(argv[5], "noloads") == 0);
    const char* program = std::getenv("RMK40D") ? std::getenv("RMK40D") : RMK40D_PROGRAM;
    // Each phase's line as it ends, also into a file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    Cabinets sims;
    if (!sims.start(cabinets, behindSer2net))
        return 1;

    char pattern[] = "/tmp/rmk40d-bench-XXXXXX";
    const fs::path dir = ::mkdtemp(pattern);
    const int nutPort = FreePort();
    const int httpPort = FreePort();
    {
        std::ofstream config(dir / "rmk40d.toml");
        config << "state_directory = \"" << (dir / "state").string() << "\"\n[nut]\nlisten = \"127.0.0.1:" << nutPort
               << "\"\n[http]\nlisten = \"127.0.0.1:" << httpPort << "\"\n";
        for (int i = 0; i < cabinets; ++i)
            config << "[cabinet.cab" << i + 1 << "]\nport = \"" << sims.port(i) << "\"\ninterval = " << kIntervalSeconds
                   << "\n";
    }
    const std::string configPath = (dir / "rmk40d.toml").string();
    const std::string logPath = (dir / "rmk40d.log").string();
    ChildProgram daemonProgram({program, "--config", configPath}, LogTo(logPath));
    const pid_t daemon = daemonProgram.Pid();
    auto stopAll = [&] {
        daemonProgram.Stop();
        sims.stop();
        fs::remove_all(dir);
    };

    // Every cabinet answering before anything is measured.
    if (!AllAnswering(httpPort, cabinets, 60s + std::chrono::seconds(cabinets / 10))) {
        std::ifstream log(logPath);
        std::fprintf(stderr, "not every cabinet came up; the daemon's log:\n%s\n",
                     std::string(std::istreambuf_iterator<char>(log), {}).c_str());
        stopAll();
        return 1;
    }

    std::printf("rmk40d with %d cabinets at 9600 baud, %s, interval %.0f s\n", cabinets,
                behindSer2net ? "behind one ser2net (Telnet accepters)" : "local pseudo-terminals", kIntervalSeconds);
    long rssMax = 0;
    const double quietCpuBefore = ProcessCpuSeconds(daemon);
    const double serverCpuBefore = sims.server() ? ProcessCpuSeconds(sims.server()) : 0;
    const auto quietStart = Clock::now();
    for (auto next = quietStart + 1s; next <= quietStart + std::chrono::seconds(quietSeconds); next += 1s) {
        std::this_thread::sleep_until(next);
        rssMax = std::max(rssMax, ResidentKilobytes(daemon));
    }
    const double quietCpu = ProcessCpuSeconds(daemon) - quietCpuBefore;
    const double quiet = std::chrono::duration<double>(Clock::now() - quietStart).count();
    std::printf("quiet, nothing asked, %.0f s: CPU %.2f %% of a core (goal < %d %%), resident memory up to %.1f MB "
                "(goal < %d MB), %ld threads",
                quiet, CpuShare(quietCpu, quiet), cabinets > 100 ? 5 : 2, static_cast<double>(rssMax) / 1024,
                cabinets > 100 ? 100 : 40, ThreadCount(daemon));
    if (sims.server())
        std::printf("; ser2net's own CPU %.2f %%", CpuShare(ProcessCpuSeconds(sims.server()) - serverCpuBefore, quiet));
    std::printf("\n");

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
                1000 * ticks.longestPoll(), ticks.fewestTicks(), CpuShare(cpu, watched),
                static_cast<double>(rssMax) / 1024);

    if (!loads) {
        stopAll();
        return 0;
    }
    const double rmk40dP99 = RunLoads(daemon, nutPort, httpPort);
    if (::access(kUpsd, X_OK) != 0 || ::access(kDummyUps, X_OK) != 0) {
        std::printf("GET VAR against upsd: not measured, %s or %s missing (Debian's nut-server)\n", kUpsd, kDummyUps);
        stopAll();
        return 0;
    }
    std::vector<std::string> devices;
    for (int i = 1; i <= std::min(cabinets, kUpsdCabinets); ++i)
        for (const char* suffix : {"", "-ups1", "-ups2"})
            devices.push_back("cab" + std::to_string(i) + suffix);
    UpsdSite upsd;
    const bool upsdUp = upsd.start(nutPort, devices);
    stopAll();
    if (!upsdUp)
        return 1;
    const double upsdCpuBefore = ProcessCpuSeconds(upsd.upsd);
    const auto [upsdLatencies, upsdFailures]
        = Load(kClients, 0ms, [port = upsd.port](int& fd, int client) { return GetVar(fd, port, client); });
    const double upsdCpu = ProcessCpuSeconds(upsd.upsd) - upsdCpuBefore;
    const double upsdP99 = Percentile(upsdLatencies, 0.99);
    std::printf("GET VAR against Debian's upsd with %zu dummy-ups devices of the same variables, %d concurrent "
                "clients on kept connections, %lld s: %zu round trips (%d failed), p50 %.3f ms, p99 %.3f ms, CPU "
                "%.0f %% of a core meanwhile; rmk40d's p99 %.3f ms is %s upsd's (goal: no worse)\n",
                devices.size(), kClients, static_cast<long long>(kLoadTime.count()), upsdLatencies.size(), upsdFailures,
                Percentile(upsdLatencies, 0.5), upsdP99, 100 * upsdCpu / static_cast<double>(kLoadTime.count()),
                rmk40dP99, rmk40dP99 <= upsdP99 ? "no worse than" : "worse than");
    return 0;
}
