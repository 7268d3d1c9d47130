// The history for the charts: at most as many points as asked, the means of
// what was answered, and every gap kept.

#include "service/web/HistoryRing.h"

#include <gtest/gtest.h>

namespace rmk40::test {
namespace {

using web::HistoryRing;
using web::HistorySample;

// Phases 2 and 3 carry the marker for no value, which must never enter a mean as a number.
HistorySample At(std::uint32_t seconds, std::int16_t temperature)
{
    HistorySample sample;
    sample.seconds = seconds;
    sample.temperature = temperature;
    sample.humidity = 40;
    sample.phases = {230, HistorySample::kNone, HistorySample::kNone};
    return sample;
}

TEST(HistoryRing, ADayOfTicksBecomesAFewHundredPointsWithItsGaps)
{
    HistoryRing ring;
    const std::uint32_t start = 1'700'000'000;
    // A tick every two seconds makes 43200 in a day, less the 1000 of the outage. Asked for 300
    // points, one covers 288 seconds, or 144 ticks.
    for (std::uint32_t t = 0; t < 24 * 3600; t += 2) {
        if (t == 10'000)
            ring.addGap(start + t);
        if (t >= 10'000 && t < 12'000)
            continue;  // not answering
        ring.add(At(start + t, static_cast<std::int16_t>(t < 40'000 ? 20 : 30)));
    }
    const auto points = ring.points(start, start + 24 * 3600 - 1, 300);
    EXPECT_LE(points.size(), 302u);
    // The outage of 2000 seconds leaves about seven spans of 288 seconds without a sample, so
    // somewhat fewer than 300 points are expected.
    EXPECT_GE(points.size(), 250u);
    std::size_t gaps = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (points[i].gap) {
            ++gaps;
            // A gap may be stamped with the start of the span it falls in, so it can lie up to one
            // span before the outage, never after its begin.
            EXPECT_GE(points[i].seconds, start + 10'000 - 300);
            EXPECT_LE(points[i].seconds, start + 10'000);
            // Stops the test here if the gap came first, since the next line reads the point
            // before it.
            ASSERT_GT(i, 0u);
            EXPECT_FALSE(points[i - 1].gap);
            continue;
        }
        // The span in which the temperature steps has a mean between the two: 100 ticks at 20 and
        // 44 at 30 give about 23.1. Such a point is allowed only shortly before the step.
        EXPECT_TRUE(points[i].temperature == 20.0 || points[i].temperature == 30.0
                    || (points[i].seconds < start + 40'000 && points[i].seconds > start + 39'000))
            << points[i].seconds;
        EXPECT_FALSE(points[i].phases[1].has_value());
        EXPECT_EQ(points[i].phases[0], 230.0);
    }
    EXPECT_EQ(gaps, 1u);
}

TEST(HistoryRing, AGapInsideOneSpanStaysBetweenItsValues)
{
    HistoryRing ring;
    ring.add(At(100, 20));
    ring.addGap(101);
    ring.addGap(102);  // one gap for one outage
    ring.add(At(103, 30));
    // One point is asked for, so all samples share a span. A plain mean would give 25 and hide the
    // outage; the gap must split it into 20, the gap and 30.
    const auto points = ring.points(100, 200, 1);
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[0].temperature, 20.0);
    EXPECT_TRUE(points[1].gap);
    EXPECT_EQ(points[2].temperature, 30.0);
}

TEST(HistoryRing, KeepsADayAndNoMore)
{
    HistoryRing ring;
    ring.add(At(1000, 20));
    ring.add(At(1000 + 3600, 21));
    // At this time the first sample is 86401 seconds old, one more than a day, and goes. The
    // second is 82801 seconds old and stays.
    ring.trim(1000 + 24 * 3600 + 1);
    ASSERT_EQ(ring.size(), 1u);
    EXPECT_EQ(ring.samples().front().temperature, 21);
    ring.add(At(500, 22));  // the clock went back: not added out of order
    EXPECT_EQ(ring.size(), 1u);
    // With the sample left from above, 11 more than the limit are offered. No trim is called, so
    // adding alone must drop the oldest.
    for (std::uint32_t t = 0; t < HistoryRing::kMaxSamples + 10; ++t)
        ring.add(At(10'000 + t, 20));
    EXPECT_EQ(ring.size(), HistoryRing::kMaxSamples);
}

}  // namespace
}  // namespace rmk40::test
