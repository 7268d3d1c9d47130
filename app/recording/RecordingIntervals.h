#pragma once
// The recording intervals offered in the set-up dialog's list and the
// recording timer's interval for each.

#include <optional>

class QString;

namespace rmk40 {

inline constexpr int RecordingIntervalCount = 10;
// The shortest interval, "1s": the polling cycle records at each of its
// device ticks instead of the timer.
inline constexpr int PollingCycleInterval = 1000;

// "1s", "30s", "1min", "5min", "15min", "30min", "1h", "6h", "12h", "24h";
// empty outside 0..9.
QString RecordingIntervalText(int index);

// The recording timer's interval in ms for a list index; nothing outside
// 0..9 (the timer then keeps its interval).
std::optional<int> RecordingTimerInterval(int index);

// The polling cycle runs the recording step itself (timer set to "1s").
bool RecordsWithPollingCycle(int timerInterval);

// The recording timer runs on its own only for the longer intervals.
bool RecordingTimerRuns(int timerInterval);

}  // namespace rmk40
