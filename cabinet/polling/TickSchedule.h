#pragma once
// When a poll loop's next tick is due. The ticks keep their period from the
// first; one that overran starts the next at once, and one brought forward
// (a write waiting) starts the cadence anew from there. Each due time is
// rounded up to a grid of the steady clock that every loop of the process
// shares: the ticks of many cabinets then fall on the same instants, so that
// one timer expiry wakes their threads together instead of each thread
// waking on its own a few milliseconds apart. The period stays exact on
// average (the rounding is not carried on), and a tick is late by less than
// one grid step.

#include <chrono>

namespace rmk40::cabinet {

class TickSchedule {
public:
    using Time = std::chrono::steady_clock::time_point;

    // The shared grid; intervals shorter than kGridPeriods steps are not
    // rounded, so that a tick is never late by more than a fifth of its period.
    static constexpr std::chrono::milliseconds kGrid {100};
    static constexpr int kGridPeriods = 5;

    // The first tick is due at first, unrounded: a cabinet starts at once.
    TickSchedule(std::chrono::milliseconds interval, Time first);

    Time due() const { return due_; }
    // The tick that was due has ended at now.
    void ended(Time now);
    // The next tick starts at now rather than at its time.
    void bringForward(Time now);

private:
    Time rounded(Time ideal) const;

    const std::chrono::milliseconds interval_;
    Time ideal_;  // the tick's time before the rounding
    Time due_;
};

}  // namespace rmk40::cabinet
