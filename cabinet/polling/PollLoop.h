#pragma once
// A watched cabinet's poll thread: ticks the cabinet's watch at a fixed cadence
// (the watch applies the not-answering rule with its re-initialisation
// back-off), logs each change of state once, and hands every outcome to the
// publisher. Nothing else calls the driver library, so its one-thread rule
// holds. rmk40d runs one loop a cabinet, hundreds in one process: between
// ticks the thread sleeps until the tick is due (on the grid the loops share,
// see TickSchedule) or until it is woken, with no wake-up of its own, and
// its stack is bounded.

#include "cabinet/polling/PollStatus.h"

#include "cabinet/CabinetWatch.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include <pthread.h>

namespace rmk40::cabinet {

// What the loop drives; implemented on the cabinet's watch, faked in tests.
class PolledCabinet {
public:
    virtual ~PolledCabinet() = default;
    // One tick of the watch; keeps what it read for the next publish.
    virtual WatchOutcome tick() = 0;
    virtual bool answering() const = 0;
};

// Why an initialisation failed, for the log: the port's own reason when it
// does not open, else the device's silence.
std::string ProblemText(const ConnectProblem& problem);

class PollLoop {
public:
    using Publish = std::function<void(const PollStatus&)>;
    using Log = std::function<void(const std::string&)>;

    // An empty log: the front end tells the changes itself.
    PollLoop(PolledCabinet& cabinet, std::chrono::milliseconds interval, Publish publish, Log log);
    ~PollLoop();

    void start();
    void stop();
    // The next tick starts now rather than at its time (any thread); the
    // cadence goes on from there.
    void tickSoon();

private:
    void run();
    void tick();
    void say(const std::string& line) const;

    PolledCabinet& cabinet_;
    const std::chrono::milliseconds interval_;
    Publish publish_;
    Log log_;

    PollStatus status_;
    std::optional<std::string> loggedReason_;
    bool everAnswered_ = false;

    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    bool soon_ = false;
    std::optional<pthread_t> thread_;
};

}  // namespace rmk40::cabinet
