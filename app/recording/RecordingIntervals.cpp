/*
 * Keeps one table that gives each list index its label and timer value, and checks the index
 * before each lookup. The two tests at the end split timer values at PollingCycleInterval: the
 * polling cycle takes exactly that, the timer anything longer, so no value starts both.
 */
#include "app/recording/RecordingIntervals.h"

#include <QString>

#include <array>

namespace rmk40 {

namespace {

struct IntervalEntry {
    const char* text;
    int milliseconds;
};

// The position is the list index: 3 is "5min", 5 * 60 * 1000 = 300000 ms.
constexpr std::array<IntervalEntry, RecordingIntervalCount> Intervals {{
    {"1s", 1000},
    {"30s", 30000},
    {"1min", 60000},
    {"5min", 300000},
    {"15min", 900000},
    {"30min", 1800000},
    {"1h", 3600000},
    {"6h", 21600000},
    {"12h", 43200000},
    {"24h", 86400000},
}};

bool InList(int index)
{
    return index >= 0 && index < RecordingIntervalCount;
}

}  // namespace

QString RecordingIntervalText(int index)
{
    return InList(index) ? QString::fromLatin1(Intervals[static_cast<std::size_t>(index)].text) : QString();
}

std::optional<int> RecordingTimerInterval(int index)
{
    if (!InList(index))
        return std::nullopt;
    return Intervals[static_cast<std::size_t>(index)].milliseconds;
}

bool RecordsWithPollingCycle(int timerInterval)
{
    return timerInterval == PollingCycleInterval;
}

bool RecordingTimerRuns(int timerInterval)
{
    return timerInterval > PollingCycleInterval;
}

}  // namespace rmk40
