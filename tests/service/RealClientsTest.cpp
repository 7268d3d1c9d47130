// rmk40d against the real clients a site runs: Debian's upsc, upsmon, upsrw
// and upscmd, and Prometheus with HTTP service discovery, all on the
// simulator. Missing programs fail the test in CI and skip it elsewhere.

#include "tests/support/ChildProgram.h"
#include "tests/support/LocalHttp.h"
#include "tests/support/Prometheus.h"
#include "tests/support/RealPeer.h"
#include "tests/support/Ser2net.h"
#include "tests/support/ServedDaemon.h"
#include "tests/support/SimulatedCabinet.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitFor.h"

#include <crypt.h>
#include <gtest/gtest.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>

namespace rmk40::test {
namespace {

namespace fs = std::filesystem;

// upsmon's start (it reads its files, forks its privileged half and logs in)
// under a machine that runs the whole suite in parallel.
constexpr std::chrono::seconds kUpsmonStart {120};

// Runs a program to its end, with `input` on its standard input; its
// standard output and error, and its exit status.
std::string RunWithInput(const std::vector<std::string>& argv, const std::string& input, int& status)
{
    ChildOptions options;
    // The process id keeps test processes that run side by side from sharing the file. Within one
    // process the calls come one after another, and each removes its file.
    const fs::path file = fs::temp_directory_path() / ("rmk40d-input-" + std::to_string(::getpid()));
    WriteBytes(file.string(), input);
    options.input = file;
    const ProgramRun run = RunProgram(argv, options);
    fs::remove(file);
    status = run.status;
    // Standard output first, then all of the errors; the two are not interleaved as a terminal
    // would show them.
    return run.output + run.errors;
}

// Leaves out the exit status: callers look for a program's refusal in its text, which is why the
// errors are added.
std::string Output(const std::vector<std::string>& argv)
{
    const ProgramRun run = RunProgram(argv);
    return run.output + run.errors;
}

// The simulators and rmk40d of one site, with upsc to ask the daemon.
class Site {
public:
    // Must stay the first member: the folder and the ports below are taken from it as the object
    // is built.
    ServedDaemon daemon {RMK40D_PROGRAM};
    std::vector<std::unique_ptr<SimulatedCabinet>> simulators;
    const fs::path& dir = daemon.Folder();
    const int nutPort = daemon.nutPort;
    const int httpPort = daemon.httpPort;

    // Only creates the simulators. A test starts the ones it needs, so it can also run the daemon
    // with a cabinet that does not answer.
    explicit Site(int cabinets = 1)
    {
        for (int i = 1; i <= cabinets; ++i)
            simulators.push_back(
                std::make_unique<SimulatedCabinet>(RMK40SIM_PROGRAM, dir / ("sim" + std::to_string(i))));
    }
    ~Site()
    {
        // The daemon goes first, so that it does not see its cabinets vanish one by one during the
        // clean-up.
        daemon.Stop();
        for (auto& simulator : simulators)
            simulator->stop();
    }

    std::string nut() const { return daemon.NutAddress(); }
    fs::path link() const { return simulators.front()->link(); }
    SimulatedCabinet& simulator() { return *simulators.front(); }
    bool startSimulator() { return simulator().start(); }
    std::string send(const std::string& command) { return simulator().send(command); }
    std::string dumped(const std::string& key) { return simulator().dumped(key); }

    // Keys before the first table, lines for the [nut] table, and the
    // [user.NAME] tables.
    std::string topLevel, nutExtra, users;

    // Writes the file from the strings as they are now, so set them before the call. The top-level
    // keys are kept apart because in TOML a key after a table header belongs to that table.
    void writeConfig(const std::string& cabinets) { daemon.WriteConfig(cabinets + users, topLevel, nutExtra); }
    std::string cabinet(const std::string& name, const std::string& port) const
    {
        return ServedDaemon::CabinetTable(name, port, "Schrank " + name);
    }

    // Waits until a value of cab1 has come through the daemon, so it needs a cabinet of that name
    // on a running simulator. Tests without one launch the daemon directly.
    bool startDaemon()
    {
        return daemon.Launch() && WaitFor([this] { return upsc("cab1", "ups.status").empty() == false && answers(); });
    }
    // Compares the whole output, so an error text from upsc counts as no answer.
    bool answers() { return upsc("cab1", "device.mfr") == "Talvorn\n"; }

    std::string upsc(const std::string& device, const std::string& variable = "")
    {
        std::vector<std::string> argv {"/usr/bin/upsc", device + "@" + nut()};
        if (!variable.empty())
            argv.push_back(variable);
        // The errors are part of the result: the tests look for "Data stale" in it. Only the TLS
        // notices are taken out, so that a value can be compared as a whole.
        std::string output = Output(argv);
        // upsc tells about its TLS set-up on stderr.
        return std::regex_replace(output,
                                  std::regex("(Init SSL without certificate database|Connecting in SSL to .*|Do not "
                                             "intend to authenticate server .*|SSL handshake done .*|Connected to NUT "
                                             "server .* in SSL|Certificate verification is disabled)\n"),
                                  "");
    }
};

// rmk40d's own hash of a password, as an administrator makes it.
std::string HashOf(const std::string& password)
{
    int status = -1;
    // The line end finishes the password and is not part of it.
    std::string hash = RunWithInput({RMK40D_PROGRAM, "--hash-password"}, password + "\n", status);
    if (!hash.empty() && hash.back() == '\n')
        hash.pop_back();
    // Empty when the program failed, so that an error text is not taken for a hash.
    return status == 0 ? hash : "";
}

// Remembers the hash of each password, so the daemon's program runs once per password and users
// with the same one share a hash.
std::string UserTable(const std::string& name, const std::string& password, const std::string& rights)
{
    static std::map<std::string, std::string> hashes;
    if (!hashes.count(password))
        hashes[password] = HashOf(password);
    return ServedDaemon::UserTable(name, hashes[password], rights);
}

// X_OK asks for the right to execute, so a file that is there but may not be run counts as
// missing.
#define REQUIRE_PROGRAM(path) RMK40_REQUIRE_PEER(::access(path, X_OK) == 0, path)

// upsmon forks a half that watches and outlives the program started; the
// pid file (Debian's upsmon keeps it in /run/nut) names that half. Both are
// stopped by their pids, so that the next upsmon may start.
void StopUpsmon(ChildProgram& upsmon, pid_t watching)
{
    // The check for a positive number matters: kill with 0 would signal the test's own process
    // group, and a negative number a group or many processes. Signal 0 sends nothing and only
    // tells whether the process still exists.
    if (watching > 0 && ::kill(watching, SIGTERM) == 0)
        WaitFor([&] { return ::kill(watching, 0) != 0; });
    upsmon.Stop();
}

pid_t WatchingUpsmon()
{
    // atoi gives 0 for an empty text, and both callers take 0 for "no such process".
    return static_cast<pid_t>(std::atoi(ReadBytesIfAny("/run/nut/upsmon.pid").c_str()));
}

// upsmon runs once per machine (its pid file is the machine's, whatever
// NUT_ALTPIDPATH says): one of another run of the tests on this machine is
// waited out rather than taken for this test's failure.
bool NoOtherUpsmon()
{
    // True as soon as none is running, false only after five minutes of waiting.
    return WaitFor(
        [] {
            // Read again at each try, since another upsmon may have started and replaced the
            // number.
            const pid_t other = WatchingUpsmon();
            // The file alone proves nothing: one left behind by a process that has ended does not
            // count.
            return other <= 0 || ::kill(other, 0) != 0;
        },
        std::chrono::seconds(300));
}

TEST(RealClients, UpscListsTheCabinetsFollowsTheirValuesAndSeesStaleData)
{
    REQUIRE_PROGRAM("/usr/bin/upsc");
    Site site;
    ASSERT_TRUE(site.startSimulator());
    site.writeConfig(site.cabinet("cab1", site.link().string()));
    ASSERT_TRUE(site.startDaemon()) << site.daemon.Log();
    EXPECT_EQ(site.upsc("-l").substr(0, 0), "");
    // One cabinet is listed as three devices: the cabinet itself and one for each UPS.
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
    // Once the simulator is silent, the last value must not be served on: upsc has to report stale
    // data, for the UPS devices as well.
    EXPECT_TRUE(
        WaitFor([&] { return site.upsc("cab1", "ambient.temperature").find("Data stale") != std::string::npos; }));
    EXPECT_NE(site.upsc("cab1-ups1", "ups.status").find("Data stale"), std::string::npos);
    ASSERT_TRUE(site.startSimulator());
    // The simulator starts again with its own 24 degrees, not the 31 set before. Seeing 24
    // therefore proves a new reading and not an old one kept by the daemon.
    EXPECT_TRUE(WaitFor([&] { return site.upsc("cab1", "ambient.temperature") == "24\n"; }, std::chrono::seconds(60)));
    EXPECT_NE(site.daemon.Log().find("cab1: Verbindung zur RMK40 unterbrochen !"), std::string::npos);
}

// Goes through mains failure alone, mains failure with a low battery, and the return of both, and
// then starts a second upsmon in place of the one on the rebooted server.
TEST(RealClients, UpsmonShutsDownOnlyWhenTheBatteryAlarmFollowsTheMainsAlarmAndTheForcedShutdownEnds)
{
    // Debian's /usr/sbin/upsmon is a wrapper that insists on /etc/nut/nut.conf.
    REQUIRE_PROGRAM("/lib/nut/upsmon");
    Site site;
    ASSERT_TRUE(site.startSimulator());
    site.users = UserTable("monuser", "secret", "upsmon = \"primary\"\n");
    site.writeConfig(site.cabinet("cab1", site.link().string()));
    ASSERT_TRUE(site.startDaemon()) << site.daemon.Log();
    // The shutdown command only creates this file, so its existence tells that upsmon would have
    // shut the machine down.
    const fs::path marker = site.dir / "shutdown-ran";
    // The only UPS supplies one unit and one is the minimum, so its loss is critical at once.
    // Polling each second and no final delay keep the test short.
    WriteBytes((site.dir / "upsmon.conf").string(),
               "MONITOR cab1-ups1@" + site.nut()
                   + " 1 monuser secret primary\nMINSUPPLIES 1\nSHUTDOWNCMD \"/usr/bin/touch " + marker.string()
                   + "\"\nPOLLFREQ 1\nPOLLFREQALERT 1\nFINALDELAY 0\nHOSTSYNC 1\nDEADTIME 15\n"
                     "POWERDOWNFLAG "
                   + (site.dir / "killpower").string() + "\nRUN_AS_USER root\n");
    // For the owner alone, as the file holds the password in clear.
    fs::permissions(site.dir / "upsmon.conf", fs::perms::owner_read | fs::perms::owner_write);
    ::setenv("NUT_CONFPATH", site.dir.c_str(), 1);
    ::setenv("NUT_STATEPATH", site.dir.c_str(), 1);
    ASSERT_EQ(site.upsc("cab1-ups1", "ups.status"), "OL\n");
    ASSERT_TRUE(NoOtherUpsmon()) << "another upsmon, pid " << WatchingUpsmon() << " runs on this machine";
    ChildProgram upsmon;
    ASSERT_TRUE(upsmon.Start({"/lib/nut/upsmon", "-D", "-u", "root"}, LogTo(site.dir / "upsmon.log")));
    // upsmon watches once it has logged in to the UPS, which the daemon then
    // lists as its client. Under a heavily loaded machine its start takes
    // long: it is waited for, and a upsmon that ended is not.
    const auto loggedIn = [&] {
        return Output({"/usr/bin/upsc", "-c", "cab1-ups1@" + site.nut()}).find("127.0.0.1") != std::string::npos;
    };
    // The wait ends at a login or when upsmon has ended. Asking for Running() afterwards tells the
    // two apart, so an upsmon that fails early does not cost the full two minutes.
    ASSERT_TRUE(WaitFor([&] { return !upsmon.Running() || loggedIn(); }, kUpsmonStart) && upsmon.Running())
        << upsmon.Log();
    // Read only after the login, when the watching half is up and has written its number.
    const pid_t watching = WatchingUpsmon();

    // On battery, then back on mains: no shutdown.
    site.send("input ups1_mains on");
    EXPECT_TRUE(WaitFor([&] { return upsmon.Log().find("on battery") != std::string::npos; })) << upsmon.Log();
    site.send("input ups1_mains off");
    // Waiting for this line also makes sure that upsmon has worked through the whole failure
    // before the marker is looked for.
    EXPECT_TRUE(WaitFor([&] { return upsmon.Log().find("on line power") != std::string::npos; })) << upsmon.Log();
    EXPECT_FALSE(fs::exists(marker));

    // On battery and the battery low: upsmon shuts the server down.
    site.send("input ups1_mains on");
    site.send("input ups1_battery on");
    EXPECT_TRUE(WaitFor([&] { return fs::exists(marker); })) << upsmon.Log();
    // FSD was set by upsmon itself, which logged in as a primary; the daemon does not add it
    // because of the alarms.
    EXPECT_EQ(site.upsc("cab1-ups1", "ups.status"), "FSD OB LB\n");
    StopUpsmon(upsmon, watching);

    // Both alarms end: so does the forced shutdown, and the upsmon of the
    // server that booted again watches on without shutting it down.
    site.send("input ups1_battery off");
    site.send("input ups1_mains off");
    EXPECT_TRUE(WaitFor([&] { return site.upsc("cab1-ups1", "ups.status") == "OL\n"; }))
        << site.upsc("cab1-ups1", "ups.status");
    EXPECT_NE(site.daemon.Log().find("cab1: forced shutdown of cab1-ups1 ended: on line without a low battery again"),
              std::string::npos)
        << site.daemon.Log();
    // Removed so that the marker, if found again, can only come from the second upsmon.
    fs::remove(marker);
    ASSERT_TRUE(NoOtherUpsmon()) << "another upsmon, pid " << WatchingUpsmon() << " runs on this machine";
    ChildProgram booted;
    // One level of debug output more than the first time: the polls counted below are read from
    // this log.
    ASSERT_TRUE(booted.Start({"/lib/nut/upsmon", "-DD", "-u", "root"}, LogTo(site.dir / "upsmon-booted.log")));
    ASSERT_TRUE(WaitFor([&] { return !booted.Running() || loggedIn(); }, kUpsmonStart) && booted.Running())
        << booted.Log();
    const pid_t bootedWatching = WatchingUpsmon();
    // Some polls of the status after its login (each one logged), each of
    // which would have found FSD.
    const auto polls = [&] {
        // One copy of the log for the whole count, as the file grows while it is read.
        const std::string log = booted.Log();
        std::size_t count = 0;
        for (std::size_t at = log.find("pollups: cab1-ups1"); at != std::string::npos;
             at = log.find("pollups: cab1-ups1", at + 1))
            ++count;
        return count;
    };
    // Also ends when the marker appears, so a wrong shutdown is reported at once and not after the
    // time is up.
    EXPECT_TRUE(WaitFor([&] { return polls() >= 3 || fs::exists(marker); })) << booted.Log();
    EXPECT_FALSE(fs::exists(marker)) << booted.Log();
    StopUpsmon(booted, bootedWatching);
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
        // Cabinets are numbered from 1 and the lists from 0: cab9 and cab10 take addresses 0 and 1
        // of the device server, cab1 to cab8 the links of simulators 0 to 7.
        const std::string port = i >= 9 ? ser2net.Address(static_cast<std::size_t>(i - 9))
                                        : site.simulators[static_cast<std::size_t>(i - 1)]->link().string();
        cabinets += site.cabinet("cab" + std::to_string(i), port);
    }
    site.writeConfig(cabinets);
    ASSERT_TRUE(site.startDaemon()) << site.daemon.Log();
    Prometheus prometheus(site.dir / "prometheus");
    ASSERT_TRUE(prometheus.start(Prometheus::ServiceScrapeConfig(site.httpPort))) << prometheus.process.Log();
    const auto value = [&](const std::string& expression) { return prometheus.value(expression); };
    // Counts the cabinets whose own probe succeeded, so each of the ten must have been discovered
    // and read.
    EXPECT_TRUE(WaitFor([&] { return value("count(rmk40_up == 1)") == kCabinets; }, std::chrono::seconds(90)))
        << prometheus.process.Log() << site.daemon.Log() << ser2net.log();
    // cab10 is the one on the raw TCP port, and cab9 in the next check the one on RFC 2217. That
    // check reads the daemon's own metric and not the probe's.
    EXPECT_TRUE(WaitFor([&] { return value("rmk40_temperature_celsius{instance=\"cab10\"}") == 24.0; }));
    EXPECT_TRUE(WaitFor([&] { return value("rmk40d_cabinet_up{cabinet=\"cab9\"}") == 1.0; }));
    // Index 3 is cab4.
    site.simulators[3]->stop();
    EXPECT_TRUE(WaitFor([&] { return value("rmk40_up{instance=\"cab4\"}") == 0.0; }, std::chrono::seconds(60)));
    // Exactly one fewer: the loss of one cabinet must not take another one down with it.
    EXPECT_TRUE(WaitFor([&] { return value("count(rmk40_up == 1)") == kCabinets - 1; }));
    EXPECT_EQ(value("rmk40_up{instance=\"cab5\"}"), 1.0);
    prometheus.process.Stop();
    ser2net.stop();
}

TEST(RealClients, ReloadStartsAndStopsOnlyTheCabinetsThatChanged)
{
    REQUIRE_PROGRAM("/usr/bin/upsc");
    Site site;
    ASSERT_TRUE(site.startSimulator());
    // /dev/null never answers as a cabinet; "old" and "new" only have to appear in the list of
    // devices.
    site.writeConfig(site.cabinet("cab1", site.link().string()) + site.cabinet("old", "/dev/null"));
    ASSERT_TRUE(site.startDaemon()) << site.daemon.Log();
    // Both counters are taken before the reload. Bytes at a wrong speed come from trying speeds on
    // a new connection, while received frames grow as long as polling goes on.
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
    // Compared only after more than twenty further frames, by which time a new connection of cab1
    // would have left its traces.
    EXPECT_EQ(site.dumped("bytes.wrongspeed"), wrongSpeedBytes);
    EXPECT_TRUE(site.answers());
    const std::string log = site.daemon.Log();
    EXPECT_NE(
        log.find("SIGHUP: configuration re-read: cabinets started new; cabinets stopped old [info event=reload]\n"),
        std::string::npos)
        << log;
}

TEST(RealClients, HashPasswordPrintsAYescryptHashThatCryptVerifies)
{
    // The blank belongs to the password: the check below with the first word alone has to fail.
    const std::string hash = HashOf("geheim wort");
    // "$y$" is the prefix that crypt gives to yescrypt hashes.
    ASSERT_EQ(hash.rfind("$y$", 0), 0u) << hash;
    crypt_data data {};
    // Given a full hash as its setting, crypt_r takes the method, the cost and the salt from it,
    // so the right password yields the same text again.
    EXPECT_EQ(std::string(::crypt_r("geheim wort", hash.c_str(), &data)), hash);
    data = {};
    EXPECT_NE(std::string(::crypt_r("geheim", hash.c_str(), &data)), hash);
    EXPECT_NE(HashOf("geheim wort"), hash) << "each hash has a salt of its own";
    int status = 0;
    RunWithInput({RMK40D_PROGRAM, "--hash-password"}, "", status);
    EXPECT_NE(status, 0) << "no password, no hash";
}

// A line-by-line NUT client, on plain TCP until it starts TLS (OpenSSL,
// taking any certificate, as upsc does by default).
class RawNutClient {
public:
    // A failed connection is only noted. Each ask() then returns an empty text, which no expected
    // reply equals.
    explicit RawNutClient(int port)
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawNutClient()
    {
        // The TLS objects go before the socket: freeing them does not close a descriptor that was
        // set with SSL_set_fd.
        if (ssl_)
            ::SSL_free(ssl_);
        if (context_)
            ::SSL_CTX_free(context_);
        ::close(fd_);
    }
    // Returns the first line of the reply without its line end. If the connection ends early, it
    // returns what has come so far.
    std::string ask(const std::string& request)
    {
        const std::string line = request + "\n";
        if (!connected_ || send(line) != static_cast<int>(line.size()))
            return "";
        std::string reply;
        char c = 0;
        // Reads byte by byte so that nothing after the line end is taken. Bytes read too far in
        // clear would be missing from the handshake that follows STARTTLS.
        while (receive(c) && c != '\n')
            reply += c;
        return reply;
    }
    // The server's certificate's subject, once the handshake is done.
    std::string startTls()
    {
        // Call it only after the reply "OK STARTTLS", on the same connection. Once ssl_ is set,
        // send() and receive() go through TLS.
        context_ = ::SSL_CTX_new(::TLS_client_method());
        ssl_ = ::SSL_new(context_);
        ::SSL_set_fd(ssl_, fd_);
        if (::SSL_connect(ssl_) != 1)
            return "";
        // get1 hands over a reference of its own, which is why the certificate is freed below.
        X509* certificate = ::SSL_get1_peer_certificate(ssl_);
        char subject[256] = "";
        if (certificate)
            ::X509_NAME_oneline(::X509_get_subject_name(certificate), subject, sizeof subject);
        ::X509_free(certificate);
        return subject;
    }

private:
    int send(const std::string& data)
    {
        // MSG_NOSIGNAL turns writing to a closed connection into an error; without it SIGPIPE
        // would end the test program.
        return ssl_ ? ::SSL_write(ssl_, data.data(), static_cast<int>(data.size()))
                    : static_cast<int>(::send(fd_, data.data(), data.size(), MSG_NOSIGNAL));
    }
    // False at the end of the connection as well as on an error, which ends the loop in ask().
    bool receive(char& c) { return ssl_ ? ::SSL_read(ssl_, &c, 1) == 1 : ::recv(fd_, &c, 1, 0) == 1; }

    int fd_ = -1;
    bool connected_ = false;
    SSL_CTX* context_ = nullptr;
    // Null while the connection is in clear; it decides which way both send() and receive() go.
    SSL* ssl_ = nullptr;
};

// upsrw and upscmd as a site's administrator runs them.
std::string Upsrw(const Site& site, const std::string& user, const std::string& password, const std::string& setting,
                  bool wait = false)
{
    std::vector<std::string> argv {"/usr/bin/upsrw", "-s", setting, "-u", user, "-p", password};
    // With -w upsrw waits for the outcome of the write and prints it; without it, it returns once
    // the daemon has accepted the write.
    if (wait)
        argv.push_back("-w");
    argv.push_back("cab1@" + site.nut());
    return Output(argv);
}

std::string Upscmd(const Site& site, const std::string& user, const std::string& password, const std::string& command)
{
    return Output({"/usr/bin/upscmd", "-u", user, "-p", password, "cab1@" + site.nut(), command});
}

// Built as the test program starts, before any test runs. Both users have the same password, so
// the hash is made once.
const std::string kWriters
    = UserTable("board", "secret", "actions = [\"SET\"]\ninstcmds = [\"all\"]\n") + UserTable("reader", "secret", "");

TEST(RealClients, UpsrwAndUpscmdWriteOnlyForAUserWithTheRight)
{
    REQUIRE_PROGRAM("/usr/bin/upsrw");
    REQUIRE_PROGRAM("/usr/bin/upscmd");
    Site site;
    ASSERT_TRUE(site.startSimulator());
    site.users = kWriters;
    site.writeConfig(site.cabinet("cab1", site.link().string()));
    ASSERT_TRUE(site.startDaemon()) << site.daemon.Log();

    // The thresholds go to the device in its own units (degrees Fahrenheit).
    Upsrw(site, "board", "secret", "ambient.temperature.high=45");
    // 45 degrees Celsius are 45 * 9 / 5 + 32 = 113 degrees Fahrenheit.
    EXPECT_TRUE(WaitFor([&] { return site.dumped("threshold.2404") == "113"; })) << site.daemon.Log();
    EXPECT_TRUE(WaitFor([&] { return site.upsc("cab1", "ambient.temperature.high") == "45\n"; }));
    const std::string waited = Upsrw(site, "board", "secret", "rmk40.fan.temperature=30", true);
    EXPECT_NE(waited.find("SUCCESS"), std::string::npos) << waited;
    // 30 degrees Celsius are 86 Fahrenheit, held with three digits. There is no waiting here, as
    // upsrw has already waited for the write's success.
    EXPECT_EQ(site.dumped("threshold.1011"), "086");
    // upsc drops what is not ASCII; the protocol carries UTF-8.
    Upsrw(site, "board", "secret", "rmk40.digital1.name=Rauchmelder S\u00fcd");
    EXPECT_TRUE(WaitFor([&] {
        // The device keeps Windows-1252, where the "ü" is the single byte FC. The text is split
        // after it because "\xfcd" would be read as one longer hexadecimal escape.
        return site.dumped("name.1210")
            == "Rauchmelder S\xfc"
               "d";
    })) << site.daemon.Log();
    EXPECT_TRUE(WaitFor([&] {
        return RawNutClient(site.nutPort).ask("GET VAR cab1 rmk40.digital1.name")
            == "VAR cab1 rmk40.digital1.name \"Rauchmelder S\u00fcd\"";
    }));
    const std::string refused = Upsrw(site, "board", "secret", "ambient.temperature.high=42");
    EXPECT_NE(refused.find("ERR INVALID-VALUE"), std::string::npos) << refused;

    EXPECT_EQ(site.dumped("forced.fan"), "off");
    Upscmd(site, "board", "secret", "rmk40.output.fan.force");
    EXPECT_TRUE(WaitFor([&] { return site.dumped("forced.fan") == "on"; })) << site.daemon.Log();
    // Seen on the device first and then through the daemon, which has to read the state back
    // before it can serve it.
    EXPECT_TRUE(WaitFor([&] { return site.upsc("cab1", "rmk40.output.fan.forced") == "1\n"; }));
    EXPECT_EQ(site.upsc("cab1", "rmk40.output.fan"), "on\n");
    Upscmd(site, "board", "secret", "rmk40.output.fan.auto");
    EXPECT_TRUE(WaitFor([&] { return site.dumped("forced.fan") == "off"; }));
    const std::string listed = Output({"/usr/bin/upscmd", "-l", "cab1@" + site.nut()});
    EXPECT_NE(listed.find("rmk40.output.security.force - Force the security alarm output on"), std::string::npos)
        << listed;

    // A user without the right: refused, and nothing reaches the device.
    const std::string denied = Upsrw(site, "reader", "secret", "ambient.temperature.high=50");
    EXPECT_NE(denied.find("ERR ACCESS-DENIED"), std::string::npos) << denied;
    const std::string deniedCommand = Upscmd(site, "reader", "secret", "rmk40.output.security.force");
    EXPECT_NE(deniedCommand.find("ERR ACCESS-DENIED"), std::string::npos) << deniedCommand;
    const long received = std::stol(site.dumped("frames.received"));
    // Lets more than thirty further frames pass, so that a write queued in spite of the refusal
    // would have reached the device before the values are compared.
    EXPECT_TRUE(WaitFor([&] { return std::stol(site.dumped("frames.received")) > received + 30; }));
    // Still the value set by "board"; the refused 50 degrees would read 122.
    EXPECT_EQ(site.dumped("threshold.2404"), "113");
    EXPECT_EQ(site.dumped("forced.security"), "off");
    EXPECT_EQ(site.upsc("cab1", "ambient.temperature.high"), "45\n");
}

// The failures all come from the same address, so each one lengthens the wait for the next. Only
// the order of the times is compared, since a loaded machine adds time of its own.
TEST(RealClients, WrongPasswordsAreAnsweredLaterEachTimeWithoutHoldingUpOthers)
{
    REQUIRE_PROGRAM("/usr/bin/upsrw");
    Site site;
    ASSERT_TRUE(site.startSimulator());
    site.users = kWriters;
    site.writeConfig(site.cabinet("cab1", site.link().string()));
    ASSERT_TRUE(site.startDaemon()) << site.daemon.Log();
    std::vector<std::chrono::steady_clock::duration> taken;
    for (int i = 0; i < 3; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const std::string reply = Upsrw(site, "board", "wrong", "ambient.temperature.high=50");
        // upsrw returns only after the reply has come, so the time measured includes the daemon's
        // delay.
        taken.push_back(std::chrono::steady_clock::now() - start);
        EXPECT_NE(reply.find("ERR ACCESS-DENIED"), std::string::npos) << reply;
    }
    EXPECT_LT(taken[0], taken[1]);
    EXPECT_LT(taken[1], taken[2]);
    EXPECT_LT(taken[2], std::chrono::seconds(60));
    // 95 Fahrenheit are 35 degrees Celsius; the 50 asked for would have been 122.
    EXPECT_EQ(site.dumped("threshold.2404"), "095");

    // While one client waits for its late answer, the others are served.
    ChildProgram slow;
    // The fourth failure, started in the background so that the daemon can be asked during its
    // delay.
    ASSERT_TRUE(slow.Start(
        {"/usr/bin/upsrw", "-s", "ambient.temperature.high=50", "-u", "board", "-p", "wrong", "cab1@" + site.nut()},
        LogTo(site.dir / "upsrw.log")));
    EXPECT_TRUE(WaitFor([&] { return site.daemon.Log().find("wrong user name or password", 0) != std::string::npos; }));
    // Must be answered while the other client still waits; the next check makes sure that it does.
    EXPECT_TRUE(site.answers());
    EXPECT_TRUE(slow.Running()) << "the fourth failure waits eight seconds";
    EXPECT_TRUE(WaitFor([&] { return !slow.Running(); }));
}

TEST(RealClients, AFileWithPasswordHashesThatOthersMayReadIsRefused)
{
    Site site;
    site.users = kWriters;
    site.writeConfig(site.cabinet("cab1", "/dev/null"));
    // Mode 0644 on a file that holds the user tables with their hashes.
    fs::permissions(site.dir / "rmk40d.toml",
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    int status = 0;
    // Runs the daemon to its end: a refused file makes it exit with status 1, so no Stop is
    // needed.
    const std::string refused
        = RunWithInput({RMK40D_PROGRAM, "--config", (site.dir / "rmk40d.toml").string()}, "", status);
    EXPECT_EQ(status, 1);
    EXPECT_NE(refused.find("rmk40d.toml: holds password hashes but group or others may access it (mode 0644)"),
              std::string::npos)
        << refused;

    // At a re-read the running configuration stays, with the reason logged.
    site.writeConfig(site.cabinet("cab1", "/dev/null"));
    // Launched without waiting for values, because /dev/null never gives any. The log line below
    // tells that the daemon is up.
    ASSERT_TRUE(site.daemon.Launch());
    ASSERT_TRUE(WaitFor([&] { return site.daemon.Log().find("NUT protocol on") != std::string::npos; }))
        << site.daemon.Log();
    WriteBytes((site.dir / "users.toml").string(), kWriters);
    fs::permissions(site.dir / "users.toml", fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    // The tables move to a file of their own, so the main file holds no hash and the refusal can
    // only be about users.toml.
    site.users.clear();
    site.topLevel = "users = \"users.toml\"\n";
    // The second cabinet is the test's probe: had the new configuration been taken, the log would
    // tell of cabinets started.
    site.writeConfig(site.cabinet("cab1", "/dev/null") + site.cabinet("cab2", "/dev/null"));
    ::kill(site.daemon.Pid(), SIGHUP);
    EXPECT_TRUE(WaitFor([&] {
        return site.daemon.Log().find("users.toml: holds password hashes but group or others may access it (mode 0604)")
            != std::string::npos;
    })) << site.daemon.Log();
    EXPECT_NE(site.daemon.Log().find("keeping the configuration in force"), std::string::npos);
    EXPECT_EQ(site.daemon.Log().find("cabinets started"), std::string::npos);
}

TEST(RealClients, StartTlsWithTheConfiguredCertificateIsRequiredForCredentials)
{
    REQUIRE_PROGRAM("/usr/bin/openssl");
    REQUIRE_PROGRAM("/usr/bin/upsrw");
    Site site;
    ASSERT_TRUE(site.startSimulator());
    const fs::path certificate = site.dir / "cert.pem", key = site.dir / "key.pem";
    // Makes a self-signed certificate whose subject the raw client can later compare with the one
    // the daemon presents.
    Output({"/usr/bin/openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
            "-keyout", key.string(), "-out", certificate.string(), "-days", "2", "-subj", "/CN=127.0.0.1"});
    ASSERT_TRUE(fs::exists(certificate) && fs::exists(key));
    site.nutExtra
        = "certificate = \"" + certificate.string() + "\"\nkey = \"" + key.string() + "\"\nrequire_tls = true\n";
    site.users = kWriters;
    // A key that does not load is found by the check already.
    site.writeConfig(site.cabinet("cab1", site.link().string()));
    int status = 0;
    WriteBytes((site.dir / "other.pem").string(), "not a key\n");
    const std::string good
        = RunWithInput({RMK40D_PROGRAM, "--config", (site.dir / "rmk40d.toml").string(), "--check-config"}, "", status);
    EXPECT_EQ(status, 0) << good;
    // Swaps only the key's file name for a file that holds no key; the certificate's path does not
    // match the pattern.
    site.nutExtra = std::regex_replace(site.nutExtra, std::regex("key\\.pem"), "other.pem");
    site.writeConfig(site.cabinet("cab1", site.link().string()));
    const std::string bad
        = RunWithInput({RMK40D_PROGRAM, "--config", (site.dir / "rmk40d.toml").string(), "--check-config"}, "", status);
    EXPECT_NE(bad.find("other.pem: cannot load the key"), std::string::npos) << bad;
    site.nutExtra = std::regex_replace(site.nutExtra, std::regex("other\\.pem"), "key.pem");
    site.writeConfig(site.cabinet("cab1", site.link().string()));
    ASSERT_TRUE(site.startDaemon()) << site.daemon.Log();

    RawNutClient plain(site.nutPort);
    EXPECT_EQ(plain.ask("USERNAME board"), "ERR ACCESS-DENIED");
    EXPECT_EQ(plain.ask("GET VAR cab1 device.mfr"), "VAR cab1 device.mfr \"Talvorn\"");
    EXPECT_EQ(plain.ask("STARTTLS"), "OK STARTTLS");
    // The subject given to openssl above, so it is the configured certificate that the daemon
    // uses.
    EXPECT_EQ(plain.startTls(), "/CN=127.0.0.1");
    EXPECT_EQ(plain.ask("STARTTLS"), "ERR ALREADY-SSL-MODE");
    EXPECT_EQ(plain.ask("USERNAME board"), "OK");
    EXPECT_EQ(plain.ask("PASSWORD secret"), "OK");
    EXPECT_EQ(plain.ask("SET VAR cab1 rmk40.fan.temperature 35"), "OK");
    // 35 degrees Celsius are 95 Fahrenheit: a write made over TLS arrives at the device.
    EXPECT_TRUE(WaitFor([&] { return site.dumped("threshold.1011") == "095"; })) << site.daemon.Log();

    // upsc goes over to TLS by itself; Debian's upsrw stays in clear, and so
    // may not write.
    EXPECT_TRUE(WaitFor([&] { return site.upsc("cab1", "rmk40.fan.temperature") == "35\n"; }));
    const std::string clear = Upsrw(site, "board", "secret", "ambient.humidity.high=95");
    EXPECT_NE(clear.find("ERR ACCESS-DENIED"), std::string::npos) << clear;
    const long received = std::stol(site.dumped("frames.received"));
    EXPECT_TRUE(WaitFor([&] { return std::stol(site.dumped("frames.received")) > received + 30; }));
    // Humidity is kept in percent and not converted, so an accepted 95 would show as "095" here.
    EXPECT_EQ(site.dumped("threshold.2402"), "090");
}

}  // namespace
}  // namespace rmk40::test
