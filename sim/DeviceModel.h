#pragma once
// The RMK40 device without any I/O of its own: received bytes go in with the
// time they were read and the speed the host's port is set to; the replies
// come out with the time they are due and the speed they go out at.
//
// Arrival pacing: a character counts as arrived at
//   max(time read, previous character's arrival + one character time),
// so a request is complete only when all its characters could have crossed
// the line. A reply is due at the request's completion plus the answer delay.

#include "sim/Cabinet.h"
#include "sim/FaultPlan.h"
#include "sim/FrameScanner.h"
#include "sim/Reply.h"
#include "sim/SimClock.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rmk40sim {

struct DeviceCounters {
    std::size_t framesReceived = 0;     ///< valid request frames
    std::size_t framesAnswered = 0;     ///< replies put on the line
    std::size_t framesRefused = 0;      ///< valid frames the device did not accept
    std::size_t repliesSuppressed = 0;  ///< answers swallowed by faults
    std::size_t badFrames = 0;          ///< frames with a wrong header or checksum
    std::size_t bytesAtWrongSpeed = 0;  ///< bytes dropped because of a speed mismatch
};

class DeviceModel {
public:
    /// A partly received frame is forgotten after this much line silence.
    static constexpr std::chrono::seconds kIdleReset {1};

    explicit DeviceModel(TimePoint origin = Clock::now());

    /// Feeds bytes read from the line at `readTime`. `hostBaud` is the speed
    /// the host's port is configured to (0 when unknown: taken as matching);
    /// bytes sent at another speed than the device's are line noise.
    std::vector<Reply> feed(std::string_view bytes, TimePoint readTime, int hostBaud);

    int baud() const { return baud_; }
    void setBaud(int baud) { baud_ = baud; }
    int answerDelayMs() const { return answerDelayMs_; }
    void setAnswerDelayMs(int ms) { answerDelayMs_ = ms; }

    Cabinet& cabinet() { return cabinet_; }
    const Cabinet& cabinet() const { return cabinet_; }
    FaultPlan& faults() { return faults_; }
    const DeviceCounters& counters() const { return counters_; }

    /// The device's answer to one request, before faults: the acknowledgement,
    /// a value reply, or nothing when the request is refused. A speed change
    /// takes effect here (the answer still goes out at the old speed).
    std::optional<std::string> answer(const Request& request, TimePoint t);

    /// Readable state for tests and the control channel ("key=value" lines).
    std::string dump(TimePoint t) const;

private:
    std::optional<std::string> answerRead(const std::string& id, TimePoint t) const;
    std::optional<std::string> answerWrite(const std::string& id, const std::string& data);

    Cabinet cabinet_;
    FaultPlan faults_;
    FrameScanner scanner_;
    DeviceCounters counters_;
    int baud_ = 2400;
    int answerDelayMs_ = 0;
};

}  // namespace rmk40sim
