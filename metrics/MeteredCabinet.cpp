/*
 * Passes each tick through to the cabinet and counts its new alarms, then combines the cabinet's
 * state with those counts when the families are asked for.
 */
#include "metrics/MeteredCabinet.h"

namespace rmk40::metrics {

cabinet::WatchOutcome MeteredCabinet::tick()
{
    cabinet::WatchOutcome outcome = cabinet_.tick();
    if (outcome.Answered)
        metrics_.observe(outcome.Alarms);
    return outcome;
}

PublishedMetrics::Families MeteredCabinet::families(const cabinet::PollStatus& status) const
{
    const auto& reading = cabinet_.reading();
    const auto& identity = cabinet_.identity();
    // The reading is withheld while `status.up` is false, even if the cabinet still holds one; the
    // identity is passed on regardless.
    return metrics_.families(status.up && reading ? &*reading : nullptr, identity ? &*identity : nullptr, status);
}

}  // namespace rmk40::metrics
