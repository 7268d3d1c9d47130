/*
 * Polls one cabinet on its own thread and hands the status to the publisher after each tick.
 * start() publishes once and creates the thread, run() alternates ticks with timed waits, and
 * stop() and tickSoon() set a flag under the mutex and wake the wait. The mutex guards only those
 * two flags: the status is used without it, because after start() only the poll thread touches it.
 */
#include "cabinet/polling/PollLoop.h"

#include "cabinet/polling/TickSchedule.h"

#include <system_error>

namespace rmk40::cabinet {

using Steady = std::chrono::steady_clock;

namespace {

// A poll thread's stack: the driver's exchanges, a name lookup for a
// serial device server, a journal line, with room for a sanitizer's
// redzones. The process default (8 MB of address space a thread) would
// reserve gigabytes with hundreds of cabinets.
constexpr std::size_t kStackBytes = 1024 * 1024;

}  // namespace

std::string ProblemText(const ConnectProblem& problem)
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
    // Published before the thread exists, so there is a status to read before the first tick has
    // ended.
    publish_(status_);
    pthread_attr_t attributes;
    ::pthread_attr_init(&attributes);
    ::pthread_attr_setstacksize(&attributes, kStackBytes);
    pthread_t thread {};
    const int failed = ::pthread_create(
        &thread, &attributes,
        [](void* loop) -> void* {
            static_cast<PollLoop*>(loop)->run();
            return nullptr;
        },
        this);
    ::pthread_attr_destroy(&attributes);
    if (failed)
        throw std::system_error(failed, std::generic_category(), "cannot start a poll thread");
    thread_ = thread;
}

void PollLoop::stop()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // The join waits for a tick in progress to end. A second call finds no thread to join, so the
    // destructor may follow an explicit stop().
    if (thread_) {
        ::pthread_join(*thread_, nullptr);
        thread_.reset();
    }
}

void PollLoop::tickSoon()
{
    {
        std::lock_guard lock(mutex_);
        soon_ = true;
    }
    wake_.notify_all();
}

void PollLoop::run()
{
    TickSchedule schedule(interval_, Steady::now());
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        // Unlocked during the tick, so that stop() and tickSoon() need not wait for a slow poll. A
        // flag set meanwhile is not lost: the wait below tests it before it sleeps.
        lock.unlock();
        const auto started = Steady::now();
        tick();
        const auto ended = Steady::now();
        status_.lastPollDuration = ended - started;
        publish_(status_);
        schedule.ended(ended);
        lock.lock();
        wake_.wait_until(lock, schedule.due(), [this] { return stopping_ || soon_; });
        if (soon_)
            schedule.bringForward(Steady::now());
        soon_ = false;
    }
}

void PollLoop::say(const std::string& line) const
{
    if (log_)
        log_(line);
}

void PollLoop::tick()
{
    const WatchOutcome outcome = cabinet_.tick();
    if (outcome.Connection == AnswerChange::Regained) {
        say(everAnswered_ ? "the cabinet answers again" : "the cabinet answers");
        everAnswered_ = true;
        loggedReason_.reset();
    }
    if (outcome.Problem) {
        ++status_.failures;
        const std::string reason = ProblemText(*outcome.Problem);
        // Every failed attempt counts, but the same reason is logged once until the cabinet
        // answers again.
        if (reason != loggedReason_) {
            say(reason + "; retrying");
            loggedReason_ = reason;
        }
    }
    if (outcome.Answered)
        status_.lastSuccess = std::chrono::system_clock::now();
    else if (outcome.Polled)
        ++status_.failures;
    if (outcome.Connection == AnswerChange::Lost)
        say("the cabinet stopped answering; re-initialising");
    status_.up = cabinet_.answering();
}

}  // namespace rmk40::cabinet
