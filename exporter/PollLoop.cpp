#include "exporter/PollLoop.h"

namespace rmk40::exporter {

using cabinet::AnswerChange;
using cabinet::TickOutcome;
using Steady = std::chrono::steady_clock;

namespace {

cabinet::AnswerWatch::Time SinceEpoch(Steady::time_point t)
{
    return std::chrono::duration_cast<cabinet::AnswerWatch::Time>(t.time_since_epoch());
}

}  // namespace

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
    if (thread_.joinable())
        thread_.join();
}

// Ticks start at a fixed cadence; a tick that overran starts the next at once.
void PollLoop::run()
{
    auto next = Steady::now();
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        lock.unlock();
        const auto started = Steady::now();
        tick(SinceEpoch(started));
        status_.lastPollDuration = Steady::now() - started;
        publish_(status_);
        next = std::max(next + interval_, Steady::now());
        lock.lock();
        wake_.wait_until(lock, next, [this] { return stopping_; });
    }
}

void PollLoop::tick(cabinet::AnswerWatch::Time now)
{
    if (watch_.answering())
        pollOnce(now);
    else if (watch_.reinitialiseDue(now))
        reinitialise(now);
}

void PollLoop::reinitialise(cabinet::AnswerWatch::Time now)
{
    const std::optional<std::string> failure = cabinet_.reinitialise();
    if (watch_.reinitialised(!failure, now) == AnswerChange::Regained) {
        log_(everAnswered_ ? "the cabinet answers again" : "the cabinet answers");
        everAnswered_ = true;
        loggedReason_.reset();
        pollOnce(now);
        return;
    }
    ++status_.failures;
    if (failure && failure != loggedReason_) {
        log_(*failure + "; retrying");
        loggedReason_ = failure;
    }
}

void PollLoop::pollOnce(cabinet::AnswerWatch::Time now)
{
    const TickOutcome outcome = cabinet_.poll();
    if (outcome == TickOutcome::Answered)
        status_.lastSuccess = std::chrono::system_clock::now();
    else
        ++status_.failures;
    if (watch_.tickEnded(outcome, now) == AnswerChange::Lost) {
        cabinet_.forgetReadings();
        log_(outcome == TickOutcome::PortGone ? "the port is gone; re-initialising"
                                              : "the cabinet stopped answering; re-initialising");
    }
    status_.up = watch_.answering();
}

}  // namespace rmk40::exporter
