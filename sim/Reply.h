#pragma once
// A reply the device sends: its bytes in one or more segments (a pause may
// precede a segment), when it may start, and the line speed it goes out at.

#include "sim/SimClock.h"

#include <string>
#include <vector>

namespace rmk40sim {

struct ReplySegment {
    std::string bytes;
    Duration pauseBefore {};
};

struct Reply {
    TimePoint due {};  ///< earliest time the first byte may leave
    int baud = 2400;   ///< line speed at which the reply is sent
    std::vector<ReplySegment> segments;

    /// All bytes of the reply, the segments joined.
    std::string text() const
    {
        std::string all;
        for (const ReplySegment& segment : segments)
            all += segment.bytes;
        return all;
    }
};

}  // namespace rmk40sim
