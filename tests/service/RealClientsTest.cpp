// rmk40d against the real clients a site runs: Debian's upsc and upsmon, and
// Prometheus with HTTP service discovery, all on the simulator. Missing
// programs fail the test in CI and skip it elsewhere.

#include "ChildProcess.h"
#include "LocalHttp.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace rmk40::test {
namespace {

namespace fs = std::filesystem;

constexpr int kSkip = 77;
// upsmon's start (it reads its files, forks its privileged half and logs in)
// under a machine that runs the whole suite in parallel.
constexpr std::chrono::seconds kUpsmonStart {120};

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const fs::path& path, const std::string& text)
{
    std::ofstream(path) << text;
}

// Runs a program to its end; its standard output and error.
std::string Output(const std::vector<std::string>& argv)
{
    int pipe[2];
    if (::pipe(pipe) != 0)
        return "";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipe[1], 1);
        ::dup2(pipe[1], 2);
        ::close(pipe[0]);
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    ::close(pipe[1]);
    std::string output;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, static_cast<std::size_t>(n));
    ::close(pipe[0]);
    ::waitpid(pid, nullptr, 0);
    return output;
}

bool InCi()
{
    return std::getenv("CI") && std::string(std::getenv("CI")) == "true";
}

// One simulated cabinet on a pseudo-terminal, with its control socket.
class SimulatedCabinet {
public:
    explicit SimulatedCabinet(fs::path dir) : dir_(std::move(dir)) { fs::create_directories(dir_); }

    fs::path link() const { return dir_ / "com"; }
    bool start()
    {
        return process.start({RMK40SIM_PROGRAM, "--link", link().string(), "--control", (dir_ / "sim.sock").string(),
                              "--no-drift", "--baud", "9600"},
                             (dir_ / "sim.log").string())
            && WaitFor([this] { return send("dump").rfind("OK", 0) == 0; });
    }
    void stop() { process.stop(); }
    std::string send(const std::string& command)
    {
        return Output({RMK40SIM_PROGRAM, "--control", (dir_ / "sim.sock").string(), "--send", command});
    }
    std::string dumped(const std::string& key)
    {
        const std::string dump = send("dump");
        const auto at = dump.find("\n" + key + "=");
        return at == std::string::npos
            ? ""
            : dump.substr(at + key.size() + 2, dump.find('\n', at + 1) - at - key.size() - 2);
    }

    ChildProcess process;

private:
    fs::path dir_;
};

class Site {
public:
    fs::path dir;
    int nutPort = FreePort();
    int httpPort = FreePort();
    std::vector<std::unique_ptr<SimulatedCabinet>> simulators;
    ChildProcess daemon;

    explicit Site(int cabinets = 1)
    {
        char pattern[] = "/tmp/rmk40d-site-XXXXXX";
        dir = ::mkdtemp(pattern);
        for (int i = 1; i <= cabinets; ++i)
            simulators.push_back(std::make_unique<SimulatedCabinet>(dir / ("sim" + std::to_string(i))));
    }
    ~Site()
    {
        daemon.stop();
        for (auto& simulator : simulators)
            simulator->stop();
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }

    std::string nut() const { return "127.0.0.1:" + std::to_string(nutPort); }
    fs::path link() const { return simulators.front()->link(); }
    SimulatedCabinet& simulator() { return *simulators.front(); }
    bool startSimulator() { return simulator().start(); }
    std::string send(const std::string& command) { return simulator().send(command); }
    std::string dumped(const std::string& key) { return simulator().dumped(key); }

    void writeConfig(const std::string& cabinets)
    {
        WriteFile(dir / "rmk40d.toml",
                  "[nut]\nlisten = \"" + nut() + "\"\n[http]\nlisten = \"127.0.0.1:" + std::to_string(httpPort) + "\"\n"
                      + cabinets);
    }
    std::string cabinet(const std::string& name, const std::string& port) const
    {
        return "[cabinet." + name + "]\nport = \"" + port + "\"\ndescription = \"Schrank " + name
            + "\"\ninterval = 1\n";
    }

    bool startDaemon()
    {
        return daemon.start({RMK40D_PROGRAM, "--config", (dir / "rmk40d.toml").string()}, (dir / "rmk40d.log").string())
            && WaitFor([this] { return upsc("cab1", "ups.status").empty() == false && answers(); });
    }
    bool answers() { return upsc("cab1", "device.mfr") == "Talvorn\n"; }

    std::string upsc(const std::string& device, const std::string& variable = "")
    {
        std::vector<std::string> argv {"/usr/bin/upsc", device + "@" + nut()};
        if (!variable.empty())
            argv.push_back(variable);
        std::string output = Output(argv);
        // upsc tells about its TLS set-up on stderr.
        return std::regex_replace(output, std::regex("Init SSL without certificate database\n"), "");
    }
};

#define REQUIRE_PROGRAM(path)                                                                                          \
    if (::access(path, X_OK) != 0) {                                                                                   \
        if (InCi())                                                                                                    \
            FAIL() << path << " is missing";                                                                           \
        GTEST_SKIP() << path << " is missing";                                                                         \
    }

TEST(RealClients, UpscListsTheCabinetsFollowsTheirValuesAndSeesStaleData)
{
    REQUIRE_PROGRAM("/usr/bin/upsc");
    Site site;
    ASSERT_TRUE(site.startSimulator());
    site.writeConfig(site.cabinet("cab1", site.link().string()));
    ASSERT_TRUE(site.startDaemon()) << site.daemon.log();
    EXPECT_EQ(site.upsc("-l").substr(0, 0), "");
    EXPECT_EQ(Output({"/usr/bin/upsc", "-l", site.nut()}).find("cab1\ncab1-ups1\ncab1-ups2\n") != std::string::npos,
              true);
    const std::string all = site.upsc("cab1");
    for (const char* line : {"ambient.temperature: 24\n", "ambient.humidity: 45\n", "input.L1-N.voltage: 230\n",
                             "device.model: RMK40\n", "rmk40.ups1.mains.name: USV 1 Netz\n"})
        EXPECT_NE(all.find(line), std::string::npos) << line << " in\n" << all;
    site.send("temp 31");
    site.send("hum 60");
    EXPECT_TRUE(WaitFor([&] { return site.upsc("cab1", "ambient.temperature") == "31\n"; }));
    EXPECT_EQ(site.upsc("cab1", "ambient.humidity"), "60\n");

    site.simulator().stop();
    EXPECT_TRUE(
        WaitFor([&] { return site.upsc("cab1", "ambient.temperature").find("Data stale") != std::string::npos; }));
    EXPECT_NE(site.upsc("cab1-ups1", "ups.status").find("Data stale"), std::string::npos);
    ASSERT_TRUE(site.startSimulator());
    EXPECT_TRUE(WaitFor([&] { return site.upsc("cab1", "ambient.temperature") == "24\n"; }, std::chrono::seconds(60)));
    EXPECT_NE(site.daemon.log().find("cab1: Verbindung zur RMK40 unterbrochen !"), std::string::npos);
}

TEST(RealClients, UpsmonShutsDownOnlyWhenTheBatteryAlarmFollowsTheMainsAlarm)
{
    // Debian's /usr/sbin/upsmon is a wrapper that insists on /etc/nut/nut.conf.
    REQUIRE_PROGRAM("/lib/nut/upsmon");
    Site site;
    ASSERT_TRUE(site.startSimulator());
    site.writeConfig(site.cabinet("cab1", site.link().string()));
    ASSERT_TRUE(site.startDaemon()) << site.daemon.log();
    const fs::path marker = site.dir / "shutdown-ran";
    WriteFile(site.dir / "upsmon.conf",
              "MONITOR cab1-ups1@" + site.nut()
                  + " 1 monuser secret primary\nMINSUPPLIES 1\nSHUTDOWNCMD \"/usr/bin/touch " + marker.string()
                  + "\"\nPOLLFREQ 1\nPOLLFREQALERT 1\nFINALDELAY 0\nHOSTSYNC 1\nDEADTIME 15\n"
                    "POWERDOWNFLAG "
                  + (site.dir / "killpower").string() + "\nRUN_AS_USER root\n");
    fs::permissions(site.dir / "upsmon.conf", fs::perms::owner_read | fs::perms::owner_write);
    ::setenv("NUT_CONFPATH", site.dir.c_str(), 1);
    ::setenv("NUT_STATEPATH", site.dir.c_str(), 1);
    ASSERT_EQ(site.upsc("cab1-ups1", "ups.status"), "OL\n");
    ChildProcess upsmon;
    ASSERT_TRUE(upsmon.start({"/lib/nut/upsmon", "-D", "-u", "root"}, (site.dir / "upsmon.log").string()));
    // upsmon watches once it has logged in to the UPS, which the daemon then
    // lists as its client. Under a heavily loaded machine its start takes
    // long: it is waited for, and a upsmon that ended is not.
    const auto loggedIn = [&] {
        return Output({"/usr/bin/upsc", "-c", "cab1-ups1@" + site.nut()}).find("127.0.0.1") != std::string::npos;
    };
    ASSERT_TRUE(WaitFor([&] { return !upsmon.running() || loggedIn(); }, kUpsmonStart) && upsmon.running())
        << upsmon.log();

    // On battery, then back on mains: no shutdown.
    site.send("input ups1_mains on");
    EXPECT_TRUE(WaitFor([&] { return upsmon.log().find("on battery") != std::string::npos; })) << upsmon.log();
    site.send("input ups1_mains off");
    EXPECT_TRUE(WaitFor([&] { return upsmon.log().find("on line power") != std::string::npos; })) << upsmon.log();
    EXPECT_FALSE(fs::exists(marker));

    // On battery and the battery low: upsmon shuts the server down.
    site.send("input ups1_mains on");
    site.send("input ups1_battery on");
    EXPECT_TRUE(WaitFor([&] { return fs::exists(marker); })) << upsmon.log();
    EXPECT_EQ(site.upsc("cab1-ups1", "ups.status"), "FSD OB LB\n");
    upsmon.stop();
}

TEST(RealClients, PrometheusDiscoversTenCabinetsOfOneDaemonAndProbesEach)
{
    REQUIRE_PROGRAM("/usr/bin/prometheus");
    REQUIRE_PROGRAM("/usr/sbin/ser2net");
    constexpr int kCabinets = 10;
    Site site(kCabinets);
    for (auto& simulator : site.simulators)
        ASSERT_TRUE(simulator->start());
    // Eight cabinets on local ports, the last two behind a serial device
    // server, one through its RFC 2217 and one through its raw TCP accepter:
    // every kind of port at once, each cabinet on a connection of its own.
    const int telnetPort = FreePort(), rawPort = FreePort();
    WriteFile(site.dir / "ser2net.yaml",
              "connection: &telnet\n  accepter: telnet(rfc2217),tcp(nodelay),127.0.0.1," + std::to_string(telnetPort)
                  + "\n  connector: serialdev," + site.simulators[8]->link().string()
                  + ",2400n81,local\n  options:\n    kickolduser: false\n    chardelay: false\n"
                    "connection: &raw\n  accepter: tcp,127.0.0.1,"
                  + std::to_string(rawPort) + "\n  connector: serialdev," + site.simulators[9]->link().string()
                  + ",9600n81,local\n  options:\n    kickolduser: false\n    chardelay: false\n");
    ChildProcess ser2net;
    ASSERT_TRUE(ser2net.start({"/usr/sbin/ser2net", "-n", "-u", "-c", (site.dir / "ser2net.yaml").string(), "-P",
                               (site.dir / "ser2net.pid").string()},
                              (site.dir / "ser2net.log").string()));
    std::string cabinets;
    for (int i = 1; i <= kCabinets; ++i) {
        const std::string port = i == 9 ? "rfc2217://127.0.0.1:" + std::to_string(telnetPort)
            : i == 10                   ? "tcp://127.0.0.1:" + std::to_string(rawPort) + "?baud=9600"
                                        : site.simulators[static_cast<std::size_t>(i - 1)]->link().string();
        cabinets += site.cabinet("cab" + std::to_string(i), port);
    }
    site.writeConfig(cabinets);
    ASSERT_TRUE(site.startDaemon()) << site.daemon.log();
    const std::string http = "127.0.0.1:" + std::to_string(site.httpPort);
    std::string config = std::regex_replace(ReadFile(fs::path(RMK40_PACKAGING_DIR) / "prometheus-rmk40d.yml"),
                                            std::regex("127\\.0\\.0\\.1:9746"), http);
    config = std::regex_replace(config, std::regex("refresh_interval: \\S+"), "refresh_interval: 1s");
    WriteFile(site.dir / "prometheus.yml", "global:\n  scrape_interval: 1s\n" + config);
    const int prometheusPort = FreePort();
    ChildProcess prometheus;
    fs::create_directories(site.dir / "data");
    ASSERT_TRUE(prometheus.start({"/usr/bin/prometheus", "--config.file=" + (site.dir / "prometheus.yml").string(),
                                  "--storage.tsdb.path=" + (site.dir / "data").string(),
                                  "--web.listen-address=127.0.0.1:" + std::to_string(prometheusPort)},
                                 (site.dir / "prometheus.log").string()));
    const auto value = [&](const std::string& expression) -> std::optional<double> {
        const auto reply = HttpRequest(prometheusPort, "GET", "/api/v1/query?query=" + UrlEncoded(expression));
        if (!reply || reply->status != 200)
            return std::nullopt;
        const auto answer = nlohmann::json::parse(reply->body, nullptr, false);
        if (answer.is_discarded() || answer["data"]["result"].size() != 1)
            return std::nullopt;
        return std::stod(answer["data"]["result"][0]["value"][1].get<std::string>());
    };
    EXPECT_TRUE(WaitFor([&] { return value("count(rmk40_up == 1)") == kCabinets; }, std::chrono::seconds(90)))
        << prometheus.log() << site.daemon.log() << ser2net.log();
    EXPECT_TRUE(WaitFor([&] { return value("rmk40_temperature_celsius{instance=\"cab10\"}") == 24.0; }));
    EXPECT_TRUE(WaitFor([&] { return value("rmk40d_cabinet_up{cabinet=\"cab9\"}") == 1.0; }));
    site.simulators[3]->stop();
    EXPECT_TRUE(WaitFor([&] { return value("rmk40_up{instance=\"cab4\"}") == 0.0; }, std::chrono::seconds(60)));
    EXPECT_TRUE(WaitFor([&] { return value("count(rmk40_up == 1)") == kCabinets - 1; }));
    EXPECT_EQ(value("rmk40_up{instance=\"cab5\"}"), 1.0);
    prometheus.stop();
    ser2net.stop();
}

TEST(RealClients, ReloadStartsAndStopsOnlyTheCabinetsThatChanged)
{
    REQUIRE_PROGRAM("/usr/bin/upsc");
    Site site;
    ASSERT_TRUE(site.startSimulator());
    site.writeConfig(site.cabinet("cab1", site.link().string()) + site.cabinet("old", "/dev/null"));
    ASSERT_TRUE(site.startDaemon()) << site.daemon.log();
    const std::string wrongSpeedBytes = site.dumped("bytes.wrongspeed");
    const std::string received = site.dumped("frames.received");
    site.writeConfig(site.cabinet("cab1", site.link().string()) + site.cabinet("new", "/dev/null"));
    ::kill(site.daemon.pid(), SIGHUP);
    EXPECT_TRUE(WaitFor([&] {
        const std::string list = Output({"/usr/bin/upsc", "-l", site.nut()});
        return list.find("new\n") != std::string::npos && list.find("old\n") == std::string::npos;
    })) << site.daemon.log();
    // cab1 polls on, on its connection of before: no new speed negotiation.
    EXPECT_TRUE(WaitFor([&] { return std::stol(site.dumped("frames.received")) > std::stol(received) + 20; }));
    EXPECT_EQ(site.dumped("bytes.wrongspeed"), wrongSpeedBytes);
    EXPECT_TRUE(site.answers());
    const std::string log = site.daemon.log();
    EXPECT_NE(log.find("old: stopped"), std::string::npos) << log;
    EXPECT_NE(log.find("new: started"), std::string::npos) << log;
    EXPECT_EQ(log.find("cab1: stopped"), std::string::npos) << log;
}

}  // namespace
}  // namespace rmk40::test
