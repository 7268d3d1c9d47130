/*
 * Answers questions about time by parsing single lines: the span of a recording, the first line
 * from a given time, the usual step between lines and the step that counts as a gap. Lines without
 * a readable time are passed over. FirstLineFrom halves the range and so needs times that do not
 * fall along the file.
 */
#include "app/recording/RecordingTimeSearch.h"

#include "app/recording/RecordingSample.h"

#include <algorithm>
#include <limits>
#include <map>

namespace rmk40 {

namespace {

// How far to look past damaged lines for a readable time.
constexpr qsizetype Lookahead = 256;
constexpr int StepsCounted = 2048;
constexpr qint64 PollingPeriod = 2;

// The time of the first readable line from index on, within the lookahead;
// unreadable stretches count as later than everything.
qint64 TimeFrom(const RecordingLines& lines, qsizetype index)
{
    const qsizetype end = std::min(lines.Count(), index + Lookahead);
    for (qsizetype i = index; i < end; ++i)
        if (const std::optional<qint64> time = ParseRecordingTime(lines.Line(i)))
            return *time;
    return std::numeric_limits<qint64>::max();
}

}  // namespace

std::optional<std::pair<qint64, qint64>> RecordingTimeSpan(const RecordingLines& lines)
{
    std::optional<qint64> first, last;
    for (qsizetype i = 0; i < std::min(lines.Count(), Lookahead) && !first; ++i)
        first = ParseRecordingTime(lines.Line(i));
    for (qsizetype i = lines.Count() - 1; i >= std::max<qsizetype>(0, lines.Count() - Lookahead) && !last; --i)
        last = ParseRecordingTime(lines.Line(i));
    if (!first || !last)
        return std::nullopt;
    // If the clock was set back, the last time may be the smaller; the span then has length 0.
    return std::make_pair(*first, std::max(*first, *last));
}

qsizetype FirstLineFrom(const RecordingLines& lines, qint64 seconds)
{
    qsizetype low = 0, high = lines.Count();
    while (low < high) {
        const qsizetype middle = low + (high - low) / 2;
        // An unreadable line takes the time of the next readable one, so the result can be a
        // damaged line just before the match. Count() means that no line is late enough.
        if (TimeFrom(lines, middle) < seconds)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

qint64 TypicalStep(const RecordingLines& lines)
{
    std::map<qint64, int> counts;
    std::optional<qint64> previous;
    for (qsizetype i = 0, steps = 0; i < lines.Count() && steps < StepsCounted; ++i) {
        const std::optional<qint64> time = ParseRecordingTime(lines.Line(i));
        if (!time)
            continue;
        if (previous && *time > *previous) {
            ++counts[*time - *previous];
            ++steps;
        }
        // Also set after a step back, so counting goes on from the new clock time.
        previous = time;
    }
    if (counts.empty())
        return PollingPeriod;
    // The map is sorted and the first maximum wins, so the shorter of two equally frequent steps
    // is chosen.
    return std::max_element(counts.begin(), counts.end(),
                            [](const auto& a, const auto& b) { return a.second < b.second; })
        ->first;
}

qint64 GapThreshold(qint64 typicalStep)
{
    // A step of 2 gives 4, a step of 60 gives 90.
    return typicalStep + std::max(PollingPeriod, typicalStep / 2);
}

}  // namespace rmk40
