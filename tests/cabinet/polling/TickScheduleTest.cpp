#include "cabinet/polling/TickSchedule.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace rmk40::cabinet {
namespace {

using namespace std::chrono_literals;
using Time = TickSchedule::Time;

// A fake clock's instants: so many milliseconds after the steady clock's zero.
Time At(std::chrono::milliseconds since)
{
    return Time(since);
}

// The due times of a loop whose every tick takes `poll`.
std::vector<Time> DueTimes(TickSchedule& schedule, int ticks, std::chrono::milliseconds poll)
{
    std::vector<Time> due;
    for (int i = 0; i < ticks; ++i) {
        const Time started = schedule.due();
        schedule.ended(started + poll);
        due.push_back(schedule.due());
    }
    return due;
}

TEST(TickSchedule, ManyCabinetsStartedApartTickTogetherEachOnItsPeriod)
{
    // 500 cabinets started 0.1 ms apart, as a daemon starts them one after
    // the other, each at 2 s with polls of different lengths.
    std::set<Time> instants;
    for (int cabinet = 0; cabinet < 500; ++cabinet) {
        const Time first = At(10'001ms) + std::chrono::microseconds(100 * cabinet);
        TickSchedule schedule(2000ms, first);
        EXPECT_EQ(schedule.due(), first) << "the first tick at once";
        const std::vector<Time> due = DueTimes(schedule, 30, std::chrono::milliseconds(300 + cabinet % 200));
        for (std::size_t k = 0; k < due.size(); ++k) {
            const Time ideal = first + 2000ms * static_cast<int>(k + 1);
            ASSERT_GE(due[k], ideal) << "cabinet " << cabinet << " tick " << k << " early";
            ASSERT_LT(due[k], ideal + TickSchedule::kGrid) << "cabinet " << cabinet << " tick " << k << " late";
            instants.insert(due[k]);
        }
    }
    EXPECT_EQ(instants.size(), 30u) << "all 500 cabinets wake at the same 30 instants";
}

TEST(TickSchedule, ThePeriodHoldsOnAverageWhenItIsNoMultipleOfTheGrid)
{
    TickSchedule schedule(1050ms, At(0ms));
    const std::vector<Time> due = DueTimes(schedule, 1000, 10ms);
    EXPECT_GE(due.back(), At(1050ms * 1000));
    EXPECT_LT(due.back(), At(1050ms * 1000) + TickSchedule::kGrid) << "the rounding does not add up";
}

TEST(TickSchedule, AnOverrunStartsTheNextTickAtOnce)
{
    // A silent cabinet's re-initialisation takes longer than its period.
    TickSchedule schedule(500ms, At(1000ms));
    schedule.ended(At(1700ms));
    EXPECT_EQ(schedule.due(), At(1700ms));
    schedule.ended(At(1750ms));
    EXPECT_EQ(schedule.due(), At(2200ms)) << "the cadence goes on from the overrun tick";
}

TEST(TickSchedule, ATickBroughtForwardStartsAtOnceAndTheCadenceFromThere)
{
    TickSchedule schedule(2000ms, At(1000ms));
    schedule.ended(At(1300ms));
    EXPECT_EQ(schedule.due(), At(3000ms));
    schedule.bringForward(At(1733ms));
    EXPECT_EQ(schedule.due(), At(1733ms)) << "a write waits for no grid";
    schedule.ended(At(1900ms));
    EXPECT_EQ(schedule.due(), At(3800ms)) << "one period after the write's tick, on the grid";
}

TEST(TickSchedule, ShortIntervalsAreNotRounded)
{
    TickSchedule schedule(10ms, At(1003ms));
    schedule.ended(At(1004ms));
    EXPECT_EQ(schedule.due(), At(1013ms));
}

}  // namespace
}  // namespace rmk40::cabinet
