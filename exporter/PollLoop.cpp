/*
 * Ticks a cabinet on a thread of its own and publishes the status after each tick. start publishes
 * once before the thread exists; after that the status belongs to the poll thread and needs no
 * lock. The mutex guards the two flags through which other threads wake the loop. The cabinet is
 * held by reference and must outlive the loop.
 */
#include "exporter/PollLoop.h"

namespace rmk40::exporter {

using cabinet::AnswerChange;
using Steady = std::chrono::steady_clock;

std::string ProblemText(const cabinet::ConnectProblem& problem)
{
    return problem.DeviceSilent() ? "no RMK40 answers on the port" : "cannot open the port: " + problem.Port.Reason();
}

PollLoop::PollLoop(PolledCabinet& cabinet, std::chrono::milliseconds interval, Publish publish, Log log)
    : cabinet_(cabinet), interval_(interval), publish_(std::move(publish)), log_(std::move(log))
{
}

PollLoop::~PollLoop()
{
    stop();
}

void PollLoop::start()
{
    publish_(status_);
    thread_ = std::thread([this] { run(); });
}

void PollLoop::stop()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // Not joinable before start or after an earlier stop, so the destructor may call stop again.
    if (thread_.joinable())
        thread_.join();
}

void PollLoop::tickSoon()
{
    {
        std::lock_guard lock(mutex_);
        soon_ = true;
    }
    wake_.notify_all();
}

// Ticks start at a fixed cadence; a tick that overran starts the next at once.
void PollLoop::run()
{
    auto next = Steady::now();
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        // The lock is released during the tick, so stop and tickSoon can set their flags without
        // waiting for the cabinet.
        lock.unlock();
        const auto started = Steady::now();
        tick();
        status_.lastPollDuration = Steady::now() - started;
        publish_(status_);
        // With an interval of 1 s, a tick due at 10.0 that ends at 10.2 is followed at 11.0; one
        // that ends at 11.5 is followed at 11.5, and the missed time is not made up.
        next = std::max(next + interval_, Steady::now());
        lock.lock();
        wake_.wait_until(lock, next, [this] { return stopping_ || soon_; });
        if (soon_)
            next = Steady::now();
        soon_ = false;
    }
}

void PollLoop::tick()
{
    const cabinet::WatchOutcome outcome = cabinet_.tick();
    if (outcome.Connection == AnswerChange::Regained) {
        log_(everAnswered_ ? "the cabinet answers again" : "the cabinet answers");
        everAnswered_ = true;
        loggedReason_.reset();
    }
    if (outcome.Problem) {
        ++status_.failures;
        const std::string reason = ProblemText(*outcome.Problem);
        // The same reason is logged once, until it changes or the cabinet answers again; the
        // failure count still rises.
        if (reason != loggedReason_) {
            log_(reason + "; retrying");
            loggedReason_ = reason;
        }
    }
    if (outcome.Answered)
        status_.lastSuccess = std::chrono::system_clock::now();
    else if (outcome.Polled)
        ++status_.failures;
    if (outcome.Connection == AnswerChange::Lost)
        log_("the cabinet stopped answering; re-initialising");
    status_.up = cabinet_.answering();
}

}  // namespace rmk40::exporter
