/*
 * Turns the difference between an answered status and the last processed text into begin, stand
 * and end events, keeping both the text and the begun flags in the caller's AlarmMemory.
 */
#include "cabinet/AlarmTracker.h"

#include <cstring>

namespace rmk40 {

AlarmChange AlarmTracker::Track(const AlarmStatus& status)
{
    AlarmChange change;
    if (!status.Text || !IsAlarmStatus(*status.Text) || *status.Text == memory_.PreviousAlarmStatus)
        return change;
    change.Changed = true;
    for (const AlarmSource* source : EvaluatedSources()) {
        std::int32_t& active = memory_.AlarmState[static_cast<std::size_t>(source->Position)];
        if (status.Alarm(source->Position)) {
            change.Events.push_back({active == 0 ? AlarmEvent::Kind::Begins : AlarmEvent::Kind::Stands, source});
            active = 1;
        } else if (active == 1) {
            change.Events.push_back({AlarmEvent::Kind::Ends, source});
            active = 0;
        }
    }
    // A text that gets here has exactly 15 characters, so it fits, and strncpy fills the rest with
    // zeros.
    std::strncpy(memory_.PreviousAlarmStatus, status.Text->c_str(), sizeof memory_.PreviousAlarmStatus - 1);
    return change;
}

void AlarmTracker::ForgetAlarms()
{
    memory_.AlarmState.fill(0);
}

}  // namespace rmk40
