#pragma once
// The recording reduced to the chart's pixel columns: per column and value
// column the first, the smallest, the largest and the last value, so a
// one-minute spike in a year still shows. Lines are read from the file in
// large pieces, split over a few threads.

#include "app/recording/ReadOnlyFile.h"
#include "app/recording/RecordingSample.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace rmk40 {

struct DecimatedColumn {
    std::int32_t first = 0;
    std::int32_t min = 0;
    std::int32_t max = 0;
    std::int32_t last = 0;
    bool present = false;
    // The recording paused before this column's first value: no line from
    // the value before.
    bool gapBefore = false;
};

struct Decimation {
    qint64 from = 0;  // seconds, both ends included
    qint64 to = 0;
    int columns = 0;
    std::array<std::vector<DecimatedColumn>, RecordingChannelCount> channels;
    // Lines of the range read that are no whole recorded line: left out.
    qint64 unreadable = 0;

    // The column that a time falls into; times outside from..to give -1.
    int ColumnOf(qint64 seconds) const;
    // Where a column begins, in seconds (fractions for short spans).
    double ColumnStart(int column) const;
};

struct DecimationRequest {
    std::shared_ptr<const ReadOnlyFile> file;
    qint64 begin = 0;  // the byte range to read, at line starts
    qint64 end = 0;
    qint64 from = 0;  // the time window, both ends included
    qint64 to = 0;
    int columns = 0;
    // A step between two values of a column longer than this is a pause.
    qint64 gapSeconds = 0;
    // Where a test can step in: called on the working thread before the
    // lines are read, with the cancel flag.
    std::function<void(const std::atomic<bool>& cancel)> beforeReading;
};

// Nothing when cancel became true meanwhile. progress (optional) counts the
// bytes read so far.
std::optional<Decimation> Decimate(const DecimationRequest& request, const std::atomic<bool>& cancel,
                                   std::atomic<qint64>* progress = nullptr);

}  // namespace rmk40
