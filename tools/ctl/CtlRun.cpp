#include "tools/ctl/CtlRun.h"

#include "tools/ctl/CheckReport.h"
#include "tools/ctl/IsoTime.h"
#include "tools/ctl/JsonReport.h"
#include "tools/ctl/Reading.h"
#include "tools/ctl/TextReport.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#ifdef _WIN32
#include <thread>
#else
#include <poll.h>
#include <signal.h>
#endif

namespace rmk40::ctl {

namespace {

using Steady = std::chrono::steady_clock;

constexpr auto kTickPeriod = std::chrono::seconds(2);

void Print(const std::string& text)
{
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
}

// Until the next tick is due, in one sleep that SIGINT or SIGTERM ends.
// They are held back while the stop flag is looked at and let through only
// inside the sleep, so one that comes just before it is not slept over.
#ifdef _WIN32
// Windows has no signal masks: the wait looks at the stop flag (set by
// Ctrl+C) every tenth of a second.
void WaitForNextTick(Steady::time_point tickStart, const volatile std::sig_atomic_t& stop)
{
    for (auto left = tickStart + kTickPeriod - Steady::now(); !stop && left > Steady::duration::zero();
         left = tickStart + kTickPeriod - Steady::now())
        std::this_thread::sleep_for(std::min<Steady::duration>(left, std::chrono::milliseconds(100)));
}
#else
void WaitForNextTick(Steady::time_point tickStart, const volatile std::sig_atomic_t& stop)
{
    sigset_t stopping;
    sigemptyset(&stopping);
    sigaddset(&stopping, SIGINT);
    sigaddset(&stopping, SIGTERM);
    sigset_t before;
    ::sigprocmask(SIG_BLOCK, &stopping, &before);
    for (auto left = tickStart + kTickPeriod - Steady::now(); !stop && left > Steady::duration::zero();
         left = tickStart + kTickPeriod - Steady::now()) {
        const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
        const timespec timeout {static_cast<time_t>(nanos / 1000000000), static_cast<long>(nanos % 1000000000)};
        ::ppoll(nullptr, 0, &timeout, &before);
    }
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
}
#endif

}  // namespace

int RunReadings(cabinet::CabinetWatch& watch, const CtlOptions& options, const volatile std::sig_atomic_t& stop)
{
    Identity identity = watch.Identity() ? IdentityOf(*watch.Identity()) : Identity {};
    bool identityFresh = true;
    bool lastAnswered = false;
    for (int n = 1; !stop; ++n) {
        const Steady::time_point tickStart = Steady::now();
        Reading reading {IsoTime(std::chrono::system_clock::now()), {}};
        cabinet::WatchOutcome outcome = watch.Tick();
        if (outcome.Identity) {
            identity = IdentityOf(*outcome.Identity);
            identityFresh = true;
        }
        reading.Answered = std::move(outcome.Answered);
        lastAnswered = reading.Answered.has_value();
        if (options.Json)
            Print(JsonReport(identity, reading) + "\n");
        else
            Print(TextReport(identity, reading, identityFresh));
        identityFresh = false;
        if (!options.Watch || (options.Count > 0 && n >= options.Count))
            break;
        if (!options.Json)
            Print("\n");
        WaitForNextTick(tickStart, stop);
    }
    return lastAnswered ? 0 : 1;
}

int RunCheck(cabinet::CabinetWatch& watch, const std::string& port)
{
    // One lost reply does not make the check UNKNOWN: poll again as long as
    // the not-answering rule still counts the device as answering.
    CheckResult result = UnknownCheck("no answer from the RMK40 on " + port);
    for (int tick = 0; tick < cabinet::AnswerWatch::kUnansweredTicksToLose; ++tick) {
        const cabinet::WatchOutcome polled = watch.Tick();
        if (polled.Answered) {
            result = CheckOf(*polled.Answered);
            if (result.State != CheckState::Unknown)
                break;
        }
        if (!watch.Answering())
            break;
    }
    Print(result.Line + "\n");
    return ExitStatusOf(result.State);
}

}  // namespace rmk40::ctl
