#pragma once
// One cabinet's answered ticks over the last day, compact: whole units as
// the device answers them (°C, %, V) in a ring of 16-byte samples, and a gap
// where it did not answer (or the daemon did not run), so that a chart
// draws no line across a time nobody measured.

#include <array>
#include <chrono>
#include <climits>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace rmk40::web {

struct HistorySample {
    static constexpr std::int16_t kNone = INT16_MIN;
    std::uint32_t seconds = 0;  // since the epoch
    std::int16_t temperature = kNone;
    std::int16_t humidity = kNone;
    std::array<std::int16_t, 3> phases {kNone, kNone, kNone};
    std::uint8_t gap = 0;  // 1: nothing was answered from here to the next
    std::uint8_t spare = 0;
};
static_assert(sizeof(HistorySample) == 16);

// One point of a chart: a time and the means of what was answered in its
// span, or a gap (every value absent).
struct HistoryPoint {
    std::int64_t seconds = 0;
    std::optional<double> temperature, humidity;
    std::array<std::optional<double>, 3> phases;
    bool gap = false;
};

class HistoryRing {
public:
    static constexpr std::chrono::hours kKept {24};
    // Once a tick a second for a day: the bound whatever the interval.
    static constexpr std::size_t kMaxSamples = 24 * 3600;

    void add(const HistorySample& sample);
    // A gap from `seconds` on, unless the last sample is one already.
    void addGap(std::uint32_t seconds);
    // Drops what is older than a day before `now`.
    void trim(std::uint32_t now);

    // The samples in [from, to] as at most `points` points: each of equal
    // time holds the means of its samples; a gap in it stays a gap.
    std::vector<HistoryPoint> points(std::uint32_t from, std::uint32_t to, std::size_t points) const;

    const std::deque<HistorySample>& samples() const { return samples_; }
    std::size_t size() const { return samples_.size(); }

private:
    std::deque<HistorySample> samples_;
};

}  // namespace rmk40::web
