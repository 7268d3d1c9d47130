#pragma once
// Finding times in the recording without reading all of it: lines are in
// time order (the recording appends), so a time is found by bisection; a
// line without a readable time takes the time of the next one that has one.

#include "app/recording/RecordingLines.h"

#include <optional>
#include <utility>

namespace rmk40 {

// The first and the last time of the recording; nothing without a
// readable line near either end.
std::optional<std::pair<qint64, qint64>> RecordingTimeSpan(const RecordingLines& lines);

// The first line at or after the time (Count() when none is).
qsizetype FirstLineFrom(const RecordingLines& lines, qint64 seconds);

// The step between lines that occurs most often at the start of the
// recording: the recording's interval. 2 s (the polling period) when the
// file has too few lines to tell.
qint64 TypicalStep(const RecordingLines& lines);

// A step longer than this is a pause: the interval plus slack for the
// polling period by which a line can lag.
qint64 GapThreshold(qint64 typicalStep);

}  // namespace rmk40
