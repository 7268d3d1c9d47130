#pragma once
// How a cabinet's polling goes, as its poll loop publishes it after every
// tick: whether it answers, how long the last poll took, when it last
// answered and how many polls got no answer.

#include <chrono>
#include <cstdint>
#include <optional>

namespace rmk40::cabinet {

struct PollStatus {
    bool up = false;
    std::chrono::duration<double> lastPollDuration {0};
    std::optional<std::chrono::system_clock::time_point> lastSuccess;
    uint64_t failures = 0;
};

}  // namespace rmk40::cabinet
