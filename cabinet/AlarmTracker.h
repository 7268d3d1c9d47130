#pragma once
// Begin and end of every alarm, found by comparing each answered status with
// the one processed at the last change.

#include "cabinet/AlarmSources.h"
#include "cabinet/AlarmStatus.h"

#include <array>
#include <cstdint>
#include <vector>

namespace rmk40 {

using AlarmStateTable = std::array<std::int32_t, AlarmSourceCount>;

// What the tracker remembers between ticks.
struct AlarmMemory {
    AlarmStateTable AlarmState {};    // 1 while a source's alarm counts as begun
    char PreviousAlarmStatus[32] {};  // status text processed at the last change
};

struct AlarmEvent {
    enum class Kind {
        Begins,  // the alarm counts as begun from now
        Stands,  // still "1" in a changed status: no new begin
        Ends,
    };
    Kind What;
    const AlarmSource* Source;
};

struct AlarmChange {
    bool Changed = false;            // the status differs from the last one processed
    std::vector<AlarmEvent> Events;  // in the polling cycle's order
};

class AlarmTracker {
public:
    explicit AlarmTracker(AlarmMemory& memory) : memory_(memory) { }

    // An unanswered status, or a text that is no status (IsAlarmStatus), is
    // no news. A changed status yields, for each
    // evaluated source holding "1", Begins or Stands, and for each other
    // source whose alarm counted as begun, Ends ("0", "X" and any other mark
    // alike). Positions 9 and 10 never count, but their change alone is a
    // change.
    AlarmChange Track(const AlarmStatus& status);

    // Forgets every begun alarm (not the last status): alarms that still
    // stand begin anew at the next changed status.
    void ForgetAlarms();

private:
    AlarmMemory& memory_;
};

}  // namespace rmk40
