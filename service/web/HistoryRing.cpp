/*
 * Holds samples in order of time and thins them out for a chart. add is the one way in and keeps
 * the times from running backwards, which trim and the search in points rely on. points walks the
 * samples once, gathers them into slots of equal time and lets Emit turn each slot into a point of
 * means, a gap, or both.
 */
#include "service/web/HistoryRing.h"

#include <algorithm>

namespace rmk40::web {

namespace {

constexpr std::uint32_t kKeptSeconds = static_cast<std::uint32_t>(HistoryRing::kKept.count() * 3600);

// Averages only what was answered: 21, kNone and 22 give 21.5. With nothing answered there is no
// value, which also avoids dividing by zero.
struct Mean {
    double sum = 0;
    int count = 0;
    void add(std::int16_t value)
    {
        if (value != HistorySample::kNone) {
            sum += value;
            ++count;
        }
    }
    std::optional<double> value() const
    {
        if (count == 0)
            return std::nullopt;
        return sum / count;
    }
};

// Collects values up to the first gap. points empties it before it takes values that follow a gap,
// so any values in it are older than its gap.
struct Bucket {
    Mean temperature, humidity;
    std::array<Mean, 3> phases;
    std::uint32_t first = 0;
    bool any = false;
    bool gap = false;
    std::uint32_t gapAt = 0;
};

void Emit(const Bucket& bucket, std::vector<HistoryPoint>& out)
{
    if (bucket.any) {
        HistoryPoint point;
        point.seconds = bucket.first;
        point.temperature = bucket.temperature.value();
        point.humidity = bucket.humidity.value();
        for (std::size_t i = 0; i < 3; ++i)
            point.phases[i] = bucket.phases[i].value();
        out.push_back(point);
    }
    // Gaps that follow each other become one point. An empty bucket emits nothing, so points may
    // call this before the first sample.
    if (bucket.gap && (out.empty() || !out.back().gap)) {
        HistoryPoint gap;
        gap.seconds = bucket.gapAt;
        gap.gap = true;
        out.push_back(gap);
    }
}

}  // namespace

void HistoryRing::add(const HistorySample& sample)
{
    if (!samples_.empty() && sample.seconds < samples_.back().seconds)
        return;  // the clock went back: the ring stays in order
    if (samples_.size() >= kMaxSamples)
        samples_.pop_front();
    samples_.push_back(sample);
}

void HistoryRing::addGap(std::uint32_t seconds)
{
    if (samples_.empty() || samples_.back().gap)
        return;
    HistorySample gap;
    // A gap earlier than the last sample is moved up to that sample's time, since add would
    // otherwise refuse it.
    gap.seconds = std::max(seconds, samples_.back().seconds);
    gap.gap = 1;
    add(gap);
}

void HistoryRing::trim(std::uint32_t now)
{
    // A sample exactly 86400 seconds old is kept. Near the epoch the limit is 0 instead of
    // wrapping around.
    const std::uint32_t oldest = now > kKeptSeconds ? now - kKeptSeconds : 0;
    while (!samples_.empty() && samples_.front().seconds < oldest)
        samples_.pop_front();
    // A gap is the end of what came before: alone at the front it says
    // nothing.
    while (!samples_.empty() && samples_.front().gap)
        samples_.pop_front();
}

std::vector<HistoryPoint> HistoryRing::points(std::uint32_t from, std::uint32_t to, std::size_t points) const
{
    std::vector<HistoryPoint> out;
    if (to < from || points == 0)
        return out;
    // A day into 360 points gives 86401 / 360, about 240 seconds a slot; the + 1 keeps a sample at
    // `to` in slot 359. A slot is never shorter than the one second that samples resolve.
    const double width = std::max(1.0, static_cast<double>(to - from + 1) / static_cast<double>(points));
    const auto start = std::lower_bound(samples_.begin(), samples_.end(), from,
                                        [](const HistorySample& s, std::uint32_t t) { return s.seconds < t; });
    Bucket bucket;
    // No sample falls into slot -1, so the first one always opens a new slot.
    long index = -1;
    for (auto it = start; it != samples_.end() && it->seconds <= to; ++it) {
        const long at = static_cast<long>((it->seconds - from) / width);
        if (at != index) {
            Emit(bucket, out);
            bucket = Bucket {};
            index = at;
        }
        if (it->gap) {
            // The gap starts where the first of several began.
            if (!bucket.gap)
                bucket.gapAt = it->seconds;
            bucket.gap = true;
            continue;
        }
        if (bucket.gap) {
            // Values after a gap in the same span: the gap between them stays.
            Emit(bucket, out);
            bucket = Bucket {};
        }
        if (!bucket.any)
            bucket.first = it->seconds;
        bucket.any = true;
        bucket.temperature.add(it->temperature);
        bucket.humidity.add(it->humidity);
        for (std::size_t i = 0; i < 3; ++i)
            bucket.phases[i].add(it->phases[i]);
    }
    // The loop emits a slot only when a later sample leaves it, so the last one is still pending
    // here.
    Emit(bucket, out);
    return out;
}

}  // namespace rmk40::web
