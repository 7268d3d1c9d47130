#pragma once
// Finds request frames in the byte stream the device receives. Frames have no
// terminator: a frame starts at ">" and its length field says where it ends.
// Garbage before a ">" is skipped; a frame with a wrong prefix, command
// letter, length field or checksum is dropped without an answer.

#include "sim/Frame.h"
#include "sim/SimClock.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace rmk40sim {

/// A request together with the time its last character arrived.
struct ReceivedRequest {
    Request request;
    TimePoint complete;
};

class FrameScanner {
public:
    /// Longest length field accepted; longer frames are treated as garbage so
    /// a damaged length field cannot swallow the frames that follow.
    static constexpr int kMaxLength = 120;

    /// Appends one received character with its arrival time.
    void push(char c, TimePoint arrival);

    /// Takes out every complete valid frame now in the buffer.
    std::vector<ReceivedRequest> takeRequests();

    /// Forgets a partly received frame (line noise, idle time-out).
    void reset();

    bool empty() const { return buffer_.empty(); }
    TimePoint lastArrival() const { return lastArrival_; }
    std::size_t badFrames() const { return badFrames_; }
    std::size_t skippedBytes() const { return skippedBytes_; }

private:
    enum class Check { Incomplete, Bad, Good };
    Check checkFrameAtStart(std::size_t& frameLength) const;
    void dropFront(std::size_t count);

    std::string buffer_;
    std::vector<TimePoint> arrivals_;
    TimePoint lastArrival_ {};
    std::size_t badFrames_ = 0;
    std::size_t skippedBytes_ = 0;
};

}  // namespace rmk40sim
