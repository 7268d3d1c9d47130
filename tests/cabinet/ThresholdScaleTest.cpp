/*
 * Checks the threshold scales against a table of known steps, from index to value, caption and bar
 * position and back again. A second pass over all scales makes sure that indices and values off
 * the steps are refused.
 */
#include "cabinet/ThresholdScale.h"

#include <gtest/gtest.h>

namespace rmk40 {
namespace {

struct StepCase {
    Threshold which;
    int index;
    int value;
    const char* caption;  // Windows-1252
    int barPosition;
};

// Values rise by 5 per index while bar positions count down: fan index 1 is 25 + 5 = 30 at bar 3 -
// 1 = 2. The degree sign is octal because an octal escape ends after three digits, whereas "\xb0C"
// would take the C as a hex digit.
const StepCase kSteps[] = {
    {Threshold::Fan, 0, 25, "25\260C", 3},
    {Threshold::Fan, 1, 30, "30\260C", 2},
    {Threshold::Fan, 2, 35, "35\260C", 1},
    {Threshold::Fan, 3, 40, "40\260C", 0},
    {Threshold::TemperatureAlarm, 0, 35, "35\260C", 3},
    {Threshold::TemperatureAlarm, 3, 50, "50\260C", 0},
    {Threshold::HumidityAlarm, 0, 90, "90%", 1},
    {Threshold::HumidityAlarm, 1, 95, "95%", 0},
};

TEST(ThresholdScale, StepsBothWays)
{
    for (const StepCase& c : kSteps) {
        const ThresholdScale& scale = ScaleOf(c.which);
        SCOPED_TRACE(std::string(scale.MachineName) + " " + std::to_string(c.index));
        EXPECT_TRUE(scale.HasStep(c.index));
        EXPECT_EQ(scale.ValueOf(c.index), c.value);
        EXPECT_EQ(scale.IndexOf(c.value), c.index);
        EXPECT_EQ(scale.Caption(c.index), c.caption);
        EXPECT_EQ(scale.BarPosition(c.index), c.barPosition);
        EXPECT_EQ(scale.IndexAtBar(c.barPosition), c.index);
    }
}

TEST(ThresholdScale, TheReadBackValueAndValuesBetweenStepsAreNoSteps)
{
    for (const ThresholdScale& scale : ThresholdScales) {
        EXPECT_FALSE(scale.HasStep(ThresholdReadBack)) << scale.MachineName;
        EXPECT_FALSE(scale.HasStep(-1)) << scale.MachineName;
        EXPECT_FALSE(scale.HasStep(scale.StepCount)) << scale.MachineName;
        // With steps 5 apart, First + 2 falls between two of them, as 27 does on the fan scale.
        EXPECT_EQ(scale.IndexOf(scale.First + 2), std::nullopt) << scale.MachineName;
        // ValueOf is asked one index past the last step, and what it returns must not map back to
        // an index.
        EXPECT_EQ(scale.IndexOf(scale.ValueOf(scale.StepCount)), std::nullopt) << scale.MachineName;
        EXPECT_EQ(ScaleOf(scale.Which).MachineName, scale.MachineName);
    }
}

}  // namespace
}  // namespace rmk40
