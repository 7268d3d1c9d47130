#pragma once
// rmk40ctl check: one line for a monitoring system and the state as exit
// status, after the monitoring-plugin convention:
//   RMK40 OK - 24 °C, 48 % | temperature=24;;40 humidity=48%;;90 phase1=230
// - CRITICAL: the device reports an alarm on any evaluated source.
// - WARNING: no alarm, but the temperature or the humidity has reached its
//   alarm threshold (the device raises its alarm a little later, or the
//   threshold was just lowered).
// - OK: neither.
// - UNKNOWN: no answered alarm status (no answer, port not opened).
// The performance data carry the temperature, the humidity and each phase in
// use; the alarm thresholds are the critical levels.

#include "cabinet/Snapshot.h"

#include <string>

namespace rmk40::ctl {

enum class CheckState { Ok = 0, Warning = 1, Critical = 2, Unknown = 3 };

struct CheckResult {
    CheckState State;
    std::string Line;  // without the line end
};

// The check of a tick; UNKNOWN when its status went unanswered.
CheckResult CheckOf(const Snapshot& tick);

// UNKNOWN, for why (a sentence without the program's name).
CheckResult UnknownCheck(const std::string& why);

inline int ExitStatusOf(CheckState state)
{
    return static_cast<int>(state);
}

}  // namespace rmk40::ctl
