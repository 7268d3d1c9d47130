// rmk40d: every cabinet of a site in one service. Each cabinet is watched on
// its own thread; the NUT network protocol and Prometheus are answered from
// what the watches last published, so no client ever waits on a serial line.
//
// The daemon's threads, and what each owns (the one list of them):
// - The main thread: the configuration, the CabinetSet's membership (starting
//   and stopping cabinets at the start, on SIGHUP and at the end), the
//   signals (blocked in every other thread) and systemd's watchdog.
// - One poll thread a cabinet (cabinet/polling/PollLoop, a bounded stack):
//   the cabinet's Device, its watch and DeviceCabinet, the writes it carries
//   out and the outputs it forced. Nothing else touches the device; it
//   publishes an immutable CabinetReport after every tick, which every other
//   thread reads by shared pointer.
// - The NUT server's threads (NutServer, up to four): each its share of the
//   clients with their sessions and TLS streams; the first also accepts. The
//   logins, the login delays and the write tracking are shared among them
//   under their own locks.
// - The HTTP server's thread (http/HttpListener on one Asio io_context): the
//   HTTP connections; it reads the cabinets' reports for /probe and /targets.
// - The SNMP agent's thread (snmp/SnmpAgent), when [snmp] names a master:
//   every net-snmp call, the tree it answers from and the cabinets' indexes.
// - The reaction launcher's reaper (ReactionLauncher): the started reaction
//   programs, reaped by pid, and the calls that tell how each ended.

#include "service/CabinetEvents.h"
#include "service/CabinetJournal.h"
#include "service/CabinetSet.h"
#include "service/DaemonConfig.h"
#include "service/DaemonOptions.h"
#include "service/HttpPages.h"
#include "service/Journal.h"
#include "service/NutServer.h"
#include "service/PasswordHash.h"
#include "service/PasswordInput.h"
#include "service/ReactionLauncher.h"
#include "service/ReloadLine.h"
#include "service/TlsStream.h"
#include "service/WatchedCabinet.h"
#include "service/snmp/SnmpAgent.h"
#include "service/web/WebAuth.h"
#include "service/web/WebBoard.h"

#include "http/MetricsServer.h"

#include <systemd/sd-daemon.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <memory>
#include <optional>

#include <pthread.h>

namespace {

using namespace rmk40::service;
using rmk40::web::WebAuth;

constexpr int kConfigExit = 1;

// The same set is blocked in Serve() and waited for with sigtimedwait(). A signal in only one of
// the two places would either keep its default action or never be noticed.
sigset_t HandledSignals()
{
    sigset_t signals;
    sigemptyset(&signals);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&signals, signal);
    return signals;
}

// Half the watchdog's period, or a second without one: often enough for
// systemd, and the signal wait's tick.
timespec WaitSlice()
{
    uint64_t usec = 0;
    // Example: a period of 1.5 s gives 750000 µs, so 750000000 ns. A period of 30 s falls through
    // to one second, the longest slice. The limit also keeps the nanoseconds below a full second,
    // as timespec requires.
    if (sd_watchdog_enabled(0, &usec) > 0 && usec / 2 < 1'000'000)
        return {0, static_cast<long>(usec / 2 * 1000)};
    return {1, 0};
}

// A configuration error at start ends the program; on SIGHUP the running
// configuration stays.
void Reload(const DaemonOptions& options, DaemonConfig& running, CabinetSet& cabinets, NutServer& nut,
            snmp::SnmpAgent* agent)
{
    sd_notify(0, "RELOADING=1");
    const auto read = ReadConfigFile(options.configPath);
    if (const auto* error = std::get_if<ConfigError>(&read)) {
        Log({Priority::Error, "", "reload", "", "SIGHUP: " + error->message + "; keeping the configuration in force"});
    } else {
        const DaemonConfig& fresh = std::get<DaemonConfig>(read);
        const bool restartNeeded = fresh.nutListen != running.nutListen || fresh.httpListen != running.httpListen
            || fresh.maxClients != running.maxClients || fresh.maxClientsPerAddress != running.maxClientsPerAddress
            || fresh.idleTimeout != running.idleTimeout || fresh.certificate != running.certificate
            || fresh.key != running.key || fresh.requireTls != running.requireTls
            || fresh.httpMaxConnections != running.httpMaxConnections || fresh.httpPerAddress != running.httpPerAddress
            || fresh.snmpAgentx != running.snmpAgentx || fresh.httpCertificate != running.httpCertificate
            || fresh.httpKey != running.httpKey || fresh.allowPlainLogin != running.allowPlainLogin
            || fresh.requireLogin != running.requireLogin;
        const std::optional<std::string> users = UsersChange(running.users, fresh.users);
        nut.setUsers(fresh.users);
        if (agent)
            agent->configure(fresh.cabinets);
        Log(ReloadLine(cabinets.apply(fresh.cabinets), users, restartNeeded));
        running.users = fresh.users;
        running.cabinets = fresh.cabinets;
    }
    sd_notify(0, "READY=1");
}

int PrintPasswordHash()
{
    const auto read = ReadNewPassword();
    if (const auto* refused = std::get_if<PasswordRefused>(&read)) {
        std::fprintf(stderr, "rmk40d: --hash-password: %s\n", refused->reason.c_str());
        return rmk40::daemon::kUsageExit;
    }
    const std::string& password = std::get<std::string>(read);
    const std::optional<std::string> hash = HashPassword(password);
    if (!hash) {
        std::fputs("rmk40d: --hash-password: the system cannot make a yescrypt hash\n", stderr);
        return kConfigExit;
    }
    std::printf("%s\n", hash->c_str());
    return 0;
}

// What the daemon would refuse at its start, beyond the file's own problems:
// keys it cannot load. A file without cabinets is refused too: the daemon
// would run and watch nothing, which is never what a site means.
int CheckConfig(const DaemonOptions& options, const DaemonConfig& config)
{
    for (const auto& [certificate, key] :
         {std::pair {config.certificate, config.key}, std::pair {config.httpCertificate, config.httpKey}})
        if (!certificate.empty())
            if (const auto loaded = TlsServerContext::Load(certificate, key);
                std::holds_alternative<std::string>(loaded)) {
                std::fprintf(stderr, "rmk40d: %s\n", std::get<std::string>(loaded).c_str());
                return kConfigExit;
            }
    if (config.cabinets.empty()) {
        std::fprintf(stderr, "rmk40d: %s: nothing to watch: no [cabinet.NAME] table\n", options.configPath.c_str());
        return kConfigExit;
    }
    std::printf("%s: %zu cabinets, configuration good\n", options.configPath.c_str(), config.cabinets.size());
    return 0;
}

int Serve(const DaemonOptions& options, DaemonConfig config)
{
    const sigset_t signals = HandledSignals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    if (options.nutListen)
        config.nutListen = *options.nutListen;
    if (options.httpListen)
        config.httpListen = *options.httpListen;

    ReactionLauncher reactions;  // outlives the cabinets that start reactions
    CabinetListeners listeners;  // and so do those who listen to them
    listeners.add(std::make_shared<CabinetJournal>());
    CabinetSet cabinets([&reactions, &listeners](const CabinetConfig& config) {
        return StartWatchedCabinet(config, reactions, listeners);
    });
    // Hears the cabinets from their start (they start with apply below);
    // goes before them, its thread with it, as it reads their directory.
    rmk40::web::WebBoard board(cabinets, config.stateDirectory, [](const std::string& problem) {
        LogLine(Priority::Warning, "", "web board: " + problem);
    });
    listeners.add(board.listener());
    NutLimits limits;
    limits.maxClients = config.maxClients;
    limits.maxClientsPerAddress = config.maxClientsPerAddress;
    limits.idleTimeout = config.idleTimeout;
    auto nutListening = NutServer::Listen(config.nutListen, cabinets, limits, RMK40_VERSION,
                                          {config.users, config.certificate, config.key, config.requireTls});
    if (const auto* error = std::get_if<std::string>(&nutListening)) {
        LogLine(Priority::Error, "", "NUT protocol: " + *error);
        return kConfigExit;
    }
    const auto& nut = std::get<std::unique_ptr<NutServer>>(nutListening);
    auto own = std::make_shared<DaemonMetrics>(cabinets, &nut->counters());
    std::shared_ptr<TlsServerContext> httpTls;
    if (!config.httpCertificate.empty()) {
        auto loaded = TlsServerContext::Load(config.httpCertificate, config.httpKey);
        if (const auto* error = std::get_if<std::string>(&loaded)) {
            LogLine(Priority::Error, "", "HTTP: " + *error);
            return kConfigExit;
        }
        httpTls = std::get<std::shared_ptr<TlsServerContext>>(std::move(loaded));
    }
    // Outlives the HTTP server that calls it.
    WebAuth webAuth(cabinets, nut->access(), {httpTls != nullptr, config.allowPlainLogin, config.requireLogin});
    auto httpListening
        = rmk40::http::MetricsServer::Listen(config.httpListen, DaemonLandingPage(RMK40_VERSION), own,
                                             DaemonHttpLimits(config), httpTls ? httpTls->get() : nullptr);
    if (const auto* error = std::get_if<std::string>(&httpListening)) {
        LogLine(Priority::Error, "", "HTTP: " + *error);
        return kConfigExit;
    }
    const auto& http = std::get<std::unique_ptr<rmk40::http::MetricsServer>>(httpListening);
    http->addPage("/probe", [&](const std::string& query) { return ProbePage(cabinets, query); });
    http->addPage("/targets", [&](const std::string&) { return TargetsPage(cabinets); });
    std::shared_ptr<snmp::SnmpAgent> agent;
    if (!config.snmpAgentx.empty()) {
        agent = std::make_shared<snmp::SnmpAgent>(snmp::SnmpAgentOptions {config.snmpAgentx, config.stateDirectory},
                                                  cabinets);
        agent->configure(config.cabinets);
        listeners.add(agent);
    }
    board.serveOn(*http);
    webAuth.serve(*http);
    http->setGuard([&webAuth](const rmk40::http::CheckedRequest& request) { return webAuth.readRefusal(request); });

    cabinets.apply(config.cabinets);
    LogLine(Priority::Info, "",
            "NUT protocol on " + nut->boundAddress() + ", HTTP on " + http->boundAddress() + ", "
                + std::to_string(config.cabinets.size()) + " cabinets");
    sd_notify(0, "READY=1");

    const timespec slice = WaitSlice();
    std::string stopping;  // the signal's name, for the last line
    for (;;) {
        sd_notify(0, "WATCHDOG=1");
        const int signal = sigtimedwait(&signals, nullptr, &slice);
        if (signal == SIGHUP)
            Reload(options, config, cabinets, *nut, agent.get());
        else if (signal == SIGINT || signal == SIGTERM) {
            stopping = signal == SIGTERM ? "SIGTERM" : "SIGINT";
            break;
        }
    }
    sd_notify(0, "STOPPING=1");
    cabinets.apply({});
    if (agent) {
        listeners.remove(agent.get());
        agent->stop();
    }
    board.stop();
    Log({Priority::Info, "", "stop", "",
         stopping + ": stopped, " + std::to_string(config.cabinets.size()) + " cabinets let go"});
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const ParsedCommandLine parsed = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (const std::optional<int> answered
        = rmk40::daemon::AnswerUnlessOptions(parsed, {"rmk40d", RMK40_VERSION, kUsage}))
        return *answered;
    if (std::holds_alternative<HashPasswordRequest>(parsed))
        return PrintPasswordHash();
    const DaemonOptions& options = std::get<DaemonOptions>(parsed);
    auto read = ReadConfigFile(options.configPath);
    if (const auto* error = std::get_if<ConfigError>(&read)) {
        std::fprintf(stderr, "rmk40d: %s\n", error->message.c_str());
        return kConfigExit;
    }
    if (options.checkOnly)
        return CheckConfig(options, std::get<DaemonConfig>(read));
    return Serve(options, std::get<DaemonConfig>(std::move(read)));
}
