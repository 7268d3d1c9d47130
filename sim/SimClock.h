#pragma once
// Time base of the simulator: a steady clock and the duration of one 10-bit
// character (start bit, 8 data bits, stop bit) at a line speed.

#include <chrono>

namespace rmk40sim {

using Clock = std::chrono::steady_clock;
using TimePoint = Clock::time_point;
using Duration = Clock::duration;

/// Time one character occupies the line at `baud` (10 bits per character).
inline Duration characterTime(int baud)
{
    if (baud <= 0)
        return Duration::zero();
    return std::chrono::duration_cast<Duration>(std::chrono::nanoseconds(10'000'000'000LL / baud));
}

/// True for the line speeds the device supports.
inline bool isSupportedBaud(int baud)
{
    return baud == 2400 || baud == 4800 || baud == 9600 || baud == 19200;
}

}  // namespace rmk40sim
