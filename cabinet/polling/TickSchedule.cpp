/*
 * Keeps an exact time for each tick beside the rounded one that the loop waits for.
 */
#include "cabinet/polling/TickSchedule.h"

namespace rmk40::cabinet {

TickSchedule::TickSchedule(std::chrono::milliseconds interval, Time first)
    : interval_(interval), ideal_(first), due_(first)
{
}

void TickSchedule::ended(Time now)
{
    ideal_ += interval_;
    if (ideal_ <= now) {
        // An overrun drops the missed ticks instead of catching up on them.
        ideal_ = now;
        due_ = now;
        return;
    }
    due_ = rounded(ideal_);
}

void TickSchedule::bringForward(Time now)
{
    ideal_ = now;
    due_ = now;
}

TickSchedule::Time TickSchedule::rounded(Time ideal) const
{
    if (interval_ < kGrid * kGridPeriods)
        return ideal;
    const auto sinceEpoch = ideal.time_since_epoch();
    // Rounds up: 1234 ms gives 13 steps, so 1300 ms, while 1200 ms stays.
    const auto steps = (sinceEpoch + kGrid - Time::duration(1)) / kGrid;
    return Time(std::chrono::duration_cast<Time::duration>(steps * kGrid));
}

}  // namespace rmk40::cabinet
