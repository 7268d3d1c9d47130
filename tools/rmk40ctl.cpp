// rmk40ctl: a small command-line client of the cabinet. It prints the
// device's identity, readings, thresholds, outputs, names and alarm status,
// once or every two seconds, as text or JSON, or checks the cabinet for a
// monitoring system.

#include "cabinet/CabinetWatch.h"
#include "cabinet/PortDevice.h"
#include "tools/ctl/CheckReport.h"
#include "tools/ctl/ConnectFailure.h"
#include "tools/ctl/CtlOptions.h"
#include "tools/ctl/CtlRun.h"

#include <csignal>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

volatile std::sig_atomic_t stopRequested = 0;

using rmk40::ctl::Mode;

// Exit status 2, or in check mode UNKNOWN in the plugin's own line, since a
// monitoring system reads 2 as CRITICAL.
int CommandLineError(const rmk40::ctl::ParsedCommandLine& parsed)
{
    if (parsed.Options.What == Mode::Check) {
        const rmk40::ctl::CheckResult result = rmk40::ctl::UnknownCheck(parsed.Error);
        std::printf("%s\n", result.Line.c_str());
        return rmk40::ctl::ExitStatusOf(result.State);
    }
    std::fprintf(stderr, "rmk40ctl: %s\nTry 'rmk40ctl --help'.\n", parsed.Error.c_str());
    return 2;
}

int NotConnected(const rmk40::ctl::CtlOptions& options, const rmk40::cabinet::ConnectProblem& problem)
{
    const std::string why = rmk40::ctl::ConnectFailure(options.Port, problem);
    if (options.What == Mode::Check) {
        const rmk40::ctl::CheckResult result = rmk40::ctl::UnknownCheck(why);
        std::printf("%s\n", result.Line.c_str());
        return rmk40::ctl::ExitStatusOf(result.State);
    }
    std::fprintf(stderr, "rmk40ctl: %s\n", why.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    const rmk40::ctl::ParsedCommandLine parsed
        = rmk40::ctl::ParseCommandLine(std::vector<std::string_view>(argv + 1, argv + argc));
    if (!parsed.Error.empty())
        return CommandLineError(parsed);
    const rmk40::ctl::CtlOptions& options = parsed.Options;
    if (options.What == Mode::Help) {
        std::fputs(rmk40::ctl::UsageText().c_str(), stdout);
        return 0;
    }
    if (options.What == Mode::Version) {
        std::fputs(rmk40::ctl::VersionText().c_str(), stdout);
        return 0;
    }
    std::signal(SIGINT, [](int) { stopRequested = 1; });
    std::signal(SIGTERM, [](int) { stopRequested = 1; });

    rmk40::PortDevice device;
    rmk40::cabinet::CabinetWatch watch(device, options.Port, rmk40::cabinet::SteadyNow);
    if (const auto problem = watch.Connect())
        return NotConnected(options, *problem);
    const int status = options.What == Mode::Check ? rmk40::ctl::RunCheck(watch, options.Port)
                                                   : rmk40::ctl::RunReadings(watch, options, stopRequested);
    watch.Close();
    return status;
}
