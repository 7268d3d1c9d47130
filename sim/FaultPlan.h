#pragma once
// Faults injected into the device's answers for tests and demonstrations.
// Each one-off fault applies to the next reply it fits and is then used up;
// silence lasts until it is switched off.

#include "sim/Reply.h"
#include "sim/SimClock.h"

#include <cstdint>
#include <optional>
#include <string>

namespace rmk40sim {

class FaultPlan {
public:
    bool silence = false;                   ///< no answers at all
    int dropReplies = 0;                    ///< swallow the next N replies
    std::optional<std::size_t> splitAfter;  ///< split the next reply after K characters ...
    int splitPauseMs = 0;                   ///< ... with this pause between the parts
    int garbageBytes = 0;                   ///< random non-frame bytes for the next reply ...
    bool garbageInstead = false;            ///< ... instead of the reply rather than before it
    int shortBy = 0;                        ///< cut the next reply by N characters
    bool badLength = false;                 ///< non-digit length field in the next value reply
    char damageWith = 0;                    ///< this character in the middle of the next value, well framed
    int extraAfterAck = 0;                  ///< N extra characters after the next acknowledgement
    int slowMs = 0;                         ///< one-off extra answer delay

    /// Turns the device's answer into what goes on the line, using up the
    /// faults that apply. Returns nothing when the reply is suppressed.
    std::optional<Reply> shape(std::string answer, bool isAck, TimePoint due, int baud);

    void clear();
    std::string describe() const;

private:
    std::string garbage(int count);
    std::uint32_t random_ = 0x2545F491u;
};

}  // namespace rmk40sim
