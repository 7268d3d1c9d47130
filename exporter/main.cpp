// rmk40-exporter: one RMK40 cabinet as a Prometheus scrape target. One
// process serves one serial port; a thread of its own polls the cabinet, and
// every scrape gets the last poll's metrics without touching the line.

#include "exporter/ExporterOptions.h"
#include "exporter/LandingPage.h"

#include "metrics/MeteredCabinet.h"
#include "metrics/PublishedMetrics.h"

#include "http/MetricsServer.h"

#include "cabinet/polling/DeviceCabinet.h"
#include "cabinet/polling/PollLoop.h"

#include "cabinet/PortDevice.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <pthread.h>

namespace {

using namespace rmk40::exporter;
using rmk40::cabinet::DeviceCabinet;
using rmk40::cabinet::PollLoop;
using rmk40::cabinet::PollStatus;
using rmk40::daemon::AnswerUnlessOptions;
using rmk40::http::MetricsServer;
using rmk40::metrics::MeteredCabinet;
using rmk40::metrics::PublishedMetrics;

constexpr int kRuntimeExit = 1;

void Log(const std::string& line)
{
    std::fprintf(stderr, "rmk40-exporter: %s\n", line.c_str());
    std::fflush(stderr);
}

// Blocked in every thread; the main thread waits for them.
sigset_t StopSignals()
{
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    return signals;
}

int Serve(const ExporterOptions& options)
{
    const sigset_t stopSignals = StopSignals();
    // Comes before anything here starts a thread: new threads inherit the mask, and one without it
    // could take SIGINT or SIGTERM with the default action, ending the process before loop.stop()
    // runs.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Without this, writing to a connection its client has closed could end the whole process
    // instead of failing that one write.
    std::signal(SIGPIPE, SIG_IGN);

    auto published = std::make_shared<PublishedMetrics>();
    auto listening = MetricsServer::Listen(options.listen, LandingPage(options.portName, RMK40_VERSION), published);
    // Checked before the loop exists, so an address that cannot be listened on ends with exit code
    // 1 before polling starts.
    if (auto* error = std::get_if<std::string>(&listening)) {
        Log(*error);
        return kRuntimeExit;
    }
    const auto& server = std::get<std::unique_ptr<MetricsServer>>(listening);

    rmk40::PortDevice device;
    DeviceCabinet cabinet(device, options.portName, rmk40::cabinet::SteadyNow);
    MeteredCabinet metered(cabinet);
    // The callbacks capture metered, published and options by reference, so these have to outlive
    // the loop; locals are destroyed in reverse order, the loop before them.
    PollLoop loop(
        metered, options.interval, [&](const PollStatus& status) { published->publish(metered.families(status)); },
        [&](const std::string& line) { Log(options.portName + ": " + line); });
    Log("listening on " + server->boundAddress() + ", serving " + options.portName + " at /metrics");
    loop.start();

    int signal = 0;
    // sigwait needs the signals blocked, as done at the top; one that arrived during the set-up is
    // still pending and is taken at once.
    sigwait(&stopSignals, &signal);
    loop.stop();
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const ParsedCommandLine parsed = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    // std::get below throws unless parsed holds options, so help, version and usage errors are
    // answered first, with their exit code.
    if (const std::optional<int> answered = AnswerUnlessOptions(parsed, {"rmk40-exporter", RMK40_VERSION, kUsage}))
        return *answered;
    return Serve(std::get<ExporterOptions>(parsed));
}
