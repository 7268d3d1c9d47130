#pragma once
// The exporter's poll thread: polls the cabinet at a fixed cadence, applies
// the not-answering rule with its re-initialisation back-off, logs each change
// of state once, and hands every outcome to the publisher. Nothing else calls
// the driver library, so its one-thread rule holds.

#include "cabinet/AnswerWatch.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace rmk40::exporter {

// What the loop drives; implemented on the cabinet core, faked in tests.
class PolledCabinet {
public:
    virtual ~PolledCabinet() = default;
    // Closes the port if open, opens and initialises it again and reads the
    // identity and names; on failure the reason, in the system's words.
    virtual std::optional<std::string> reinitialise() = 0;
    // One polling tick; keeps what it read for the next publish.
    virtual cabinet::TickOutcome poll() = 0;
    // Forgets the readings of the last poll (the cabinet no longer answers).
    virtual void forgetReadings() = 0;
};

struct PollStatus {
    bool up = false;
    std::chrono::duration<double> lastPollDuration {0};
    std::optional<std::chrono::system_clock::time_point> lastSuccess;
    uint64_t failures = 0;
};

class PollLoop {
public:
    using Publish = std::function<void(const PollStatus&)>;
    using Log = std::function<void(const std::string&)>;

    PollLoop(PolledCabinet& cabinet, std::chrono::milliseconds interval, Publish publish, Log log);
    ~PollLoop();

    void start();
    void stop();

private:
    void run();
    void tick(cabinet::AnswerWatch::Time now);
    void reinitialise(cabinet::AnswerWatch::Time now);
    void pollOnce(cabinet::AnswerWatch::Time now);

    PolledCabinet& cabinet_;
    const std::chrono::milliseconds interval_;
    Publish publish_;
    Log log_;

    cabinet::AnswerWatch watch_;
    PollStatus status_;
    std::optional<std::string> loggedReason_;
    bool everAnswered_ = false;

    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace rmk40::exporter
