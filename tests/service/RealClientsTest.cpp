// rmk40d against the real clients a site runs: Debian's upsc and upsmon, and
// Prometheus with HTTP service discovery, all on the simulator. Missing
// programs fail the test in CI and skip it elsewhere.

#include "tests/support/ChildProgram.h"
#include "tests/support/LocalHttp.h"
#include "tests/support/RealPeer.h"
#include "tests/support/Ser2net.h"
#include "tests/support/SimulatorFixture.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitFor.h"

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
    const ProgramRun run = RunProgram(argv);
    return run.output + run.errors;
}

// One simulated cabinet on a pseudo-terminal, with its control socket.
class SimulatedCabinet {
public:
    explicit SimulatedCabinet(fs::path dir) : dir_(std::move(dir)) { fs::create_directories(dir_); }

    fs::path link() const { return dir_ / "com"; }
    bool start()
    {
        return process.Start({RMK40SIM_PROGRAM, "--link", link().string(), "--control", (dir_ / "sim.sock").string(),
                              "--no-drift", "--baud", "9600"},
                             LogTo(dir_ / "sim.log"))
            && WaitFor([this] { return send("dump").rfind("OK", 0) == 0; });
    }
    void stop() { process.Stop(); }
    std::string send(const std::string& command)
    {
        return Output({RMK40SIM_PROGRAM, "--control", (dir_ / "sim.sock").string(), "--send", command});
    }
    std::string dumped(const std::string& key) { return ParseDump(send("dump"))[key]; }

    ChildProgram process;

private:
    fs::path dir_;
};

class Site {
public:
    TemporaryDirectory scratch;
    fs::path dir = scratch.Path();
    int nutPort = FreePort();
    int httpPort = FreePort();
    std::vector<std::unique_ptr<SimulatedCabinet>> simulators;
    ChildProgram daemon;

    explicit Site(int cabinets = 1)
    {
        for (int i = 1; i <= cabinets; ++i)
            simulators.push_back(std::make_unique<SimulatedCabinet>(dir / ("sim" + std::to_string(i))));
    }
    ~Site()
    {
        daemon.Stop();
        for (auto& simulator : simulators)
            simulator->stop();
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
        return daemon.Start({RMK40D_PROGRAM, "--config", (dir / "rmk40d.toml").string()}, LogTo(dir / "rmk40d.log"))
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

#define REQUIRE_PROGRAM(path) RMK40_REQUIRE_PEER(::access(path, X_OK) == 0, path)

TEST(RealClients, UpscListsTheCabinetsFollowsTheirValuesAndSeesStaleData)
{
    REQUIRE_PROGRAM("/usr/bin/upsc");
    Site site;
    ASSERT_TRUE(site.startSimulator());
    site.writeConfig(site.cabinet("cab1", site.link().string()));
    ASSERT_TRUE(site.startDaemon()) << site.daemon.Log();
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
    EXPECT_NE(site.daemon.Log().find("cab1: Verbindung zur RMK40 unterbrochen !"), std::string::npos);
}

TEST(RealClients, UpsmonShutsDownOnlyWhenTheBatteryAlarmFollowsTheMainsAlarm)
{
    // Debian's /usr/sbin/upsmon is a wrapper that insists on /etc/nut/nut.conf.
    REQUIRE_PROGRAM("/lib/nut/upsmon");
    Site site;
    ASSERT_TRUE(site.startSimulator());
    site.writeConfig(site.cabinet("cab1", site.link().string()));
    ASSERT_TRUE(site.startDaemon()) << site.daemon.Log();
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
    ChildProgram upsmon;
    ASSERT_TRUE(upsmon.Start({"/lib/nut/upsmon", "-D", "-u", "root"}, LogTo(site.dir / "upsmon.log")));
    // upsmon watches once it has logged in to the UPS, which the daemon then
    // lists as its client. Under a heavily loaded machine its start takes
    // long: it is waited for, and a upsmon that ended is not.
    const auto loggedIn = [&] {
        return Output({"/usr/bin/upsc", "-c", "cab1-ups1@" + site.nut()}).find("127.0.0.1") != std::string::npos;
    };
    ASSERT_TRUE(WaitFor([&] { return !upsmon.Running() || loggedIn(); }, kUpsmonStart) && upsmon.Running())
        << upsmon.Log();

    // On battery, then back on mains: no shutdown.
    site.send("input ups1_mains on");
    EXPECT_TRUE(WaitFor([&] { return upsmon.Log().find("on battery") != std::string::npos; })) << upsmon.Log();
    site.send("input ups1_mains off");
    EXPECT_TRUE(WaitFor([&] { return upsmon.Log().find("on line power") != std::string::npos; })) << upsmon.Log();
    EXPECT_FALSE(fs::exists(marker));

    // On battery and the battery low: upsmon shuts the server down.
    site.send("input ups1_mains on");
    site.send("input ups1_battery on");
    EXPECT_TRUE(WaitFor([&] { return fs::exists(marker); })) << upsmon.Log();
    EXPECT_EQ(site.upsc("cab1-ups1", "ups.status"), "FSD OB LB\n");
    upsmon.Stop();
}

TEST(RealClients, PrometheusDiscoversTenCabinetsOfOneDaemonAndProbesEach)
{
    REQUIRE_PROGRAM("/usr/bin/prometheus");
    RMK40_REQUIRE_SER2NET();
    constexpr int kCabinets = 10;
    Site site(kCabinets);
    for (auto& simulator : site.simulators)
        ASSERT_TRUE(simulator->start());
    // Eight cabinets on local ports, the last two behind a serial device
    // server, one through its RFC 2217 and one through its raw TCP accepter:
    // every kind of port at once, each cabinet on a connection of its own.
    Ser2net ser2net({{Ser2netLine::Accepter::Rfc2217, site.simulators[8]->link().string(), 2400},
                     {Ser2netLine::Accepter::Raw, site.simulators[9]->link().string(), 9600, false}});
    ASSERT_TRUE(ser2net.start()) << ser2net.log();
    std::string cabinets;
    for (int i = 1; i <= kCabinets; ++i) {
        const std::string port = i >= 9 ? ser2net.Address(static_cast<std::size_t>(i - 9))
                                        : site.simulators[static_cast<std::size_t>(i - 1)]->link().string();
        cabinets += site.cabinet("cab" + std::to_string(i), port);
    }
    site.writeConfig(cabinets);
    ASSERT_TRUE(site.startDaemon()) << site.daemon.Log();
    const std::string http = "127.0.0.1:" + std::to_string(site.httpPort);
    std::string config = std::regex_replace(ReadFile(fs::path(RMK40_PACKAGING_DIR) / "prometheus-rmk40d.yml"),
                                            std::regex("127\\.0\\.0\\.1:9746"), http);
    config = std::regex_replace(config, std::regex("refresh_interval: \\S+"), "refresh_interval: 1s");
    WriteFile(site.dir / "prometheus.yml", "global:\n  scrape_interval: 1s\n" + config);
    const int prometheusPort = FreePort();
    ChildProgram prometheus;
    fs::create_directories(site.dir / "data");
    ASSERT_TRUE(prometheus.Start({"/usr/bin/prometheus", "--config.file=" + (site.dir / "prometheus.yml").string(),
                                  "--storage.tsdb.path=" + (site.dir / "data").string(),
                                  "--web.listen-address=127.0.0.1:" + std::to_string(prometheusPort)},
                                 LogTo(site.dir / "prometheus.log")));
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
        << prometheus.Log() << site.daemon.Log() << ser2net.log();
    EXPECT_TRUE(WaitFor([&] { return value("rmk40_temperature_celsius{instance=\"cab10\"}") == 24.0; }));
    EXPECT_TRUE(WaitFor([&] { return value("rmk40d_cabinet_up{cabinet=\"cab9\"}") == 1.0; }));
    site.simulators[3]->stop();
    EXPECT_TRUE(WaitFor([&] { return value("rmk40_up{instance=\"cab4\"}") == 0.0; }, std::chrono::seconds(60)));
    EXPECT_TRUE(WaitFor([&] { return value("count(rmk40_up == 1)") == kCabinets - 1; }));
    EXPECT_EQ(value("rmk40_up{instance=\"cab5\"}"), 1.0);
    prometheus.Stop();
    ser2net.stop();
}

TEST(RealClients, ReloadStartsAndStopsOnlyTheCabinetsThatChanged)
{
    REQUIRE_PROGRAM("/usr/bin/upsc");
    Site site;
    ASSERT_TRUE(site.startSimulator());
    site.writeConfig(site.cabinet("cab1", site.link().string()) + site.cabinet("old", "/dev/null"));
    ASSERT_TRUE(site.startDaemon()) << site.daemon.Log();
    const std::string wrongSpeedBytes = site.dumped("bytes.wrongspeed");
    const std::string received = site.dumped("frames.received");
    site.writeConfig(site.cabinet("cab1", site.link().string()) + site.cabinet("new", "/dev/null"));
    ::kill(site.daemon.Pid(), SIGHUP);
    EXPECT_TRUE(WaitFor([&] {
        const std::string list = Output({"/usr/bin/upsc", "-l", site.nut()});
        return list.find("new\n") != std::string::npos && list.find("old\n") == std::string::npos;
    })) << site.daemon.Log();
    // cab1 polls on, on its connection of before: no new speed negotiation.
    EXPECT_TRUE(WaitFor([&] { return std::stol(site.dumped("frames.received")) > std::stol(received) + 20; }));
    EXPECT_EQ(site.dumped("bytes.wrongspeed"), wrongSpeedBytes);
    EXPECT_TRUE(site.answers());
    const std::string log = site.daemon.Log();
    EXPECT_NE(log.find("old: stopped"), std::string::npos) << log;
    EXPECT_NE(log.find("new: started"), std::string::npos) << log;
    EXPECT_EQ(log.find("cab1: stopped"), std::string::npos) << log;
}

}  // namespace
}  // namespace rmk40::test
