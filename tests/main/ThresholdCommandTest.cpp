// A moved threshold bar: stored, marked for saving, sent to the cabinet.

#include "app/main/ThresholdCommand.h"
#include "cabinet/DemoDevice.h"
#include "tests/support/FakeDevice.h"

#include <gtest/gtest.h>

namespace rmk40 {
namespace {

TEST(ThresholdCommandTest, EachThresholdHasItsStoredStep)
{
    MonitorSettings settings;
    settings.TempFan = 1;
    settings.TempAlarm = 2;
    settings.HumAlarm = 3;
    EXPECT_EQ(settings.*StoredStepOf(Threshold::Fan), 1);
    EXPECT_EQ(settings.*StoredStepOf(Threshold::TemperatureAlarm), 2);
    EXPECT_EQ(settings.*StoredStepOf(Threshold::HumidityAlarm), 3);
}

TEST(ThresholdCommandTest, TheStepIsStoredMarkedAndSentToTheDevice)
{
    MonitorSettings settings;
    SettingsChangedFlag changed;
    test::FakeDevice device;
    SetThresholdStep(settings, changed, device, Threshold::TemperatureAlarm, 3);
    EXPECT_EQ(settings.TempAlarm, 3);
    EXPECT_TRUE(changed);
    EXPECT_EQ(device.TakeRequests(), (std::vector<std::string> {"SetThreshold 1 3"}));
}

// The demonstration's cabinet keeps its steps in the stored ones: the limits
// dialog reads them back from there.
TEST(ThresholdCommandTest, TheDemonstrationKeepsTheStoredStep)
{
    MonitorSettings settings;
    SettingsChangedFlag changed;
    std::int32_t cycle = 40;
    DemoDevice demo(cycle, settings.Names, {&settings.TempFan, &settings.TempAlarm, &settings.HumAlarm});
    SetThresholdStep(settings, changed, demo, Threshold::Fan, 3);
    EXPECT_EQ(settings.TempFan, 3);
    EXPECT_EQ(demo.ReadThreshold(Threshold::Fan), 3);
    EXPECT_TRUE(changed);
}

}  // namespace
}  // namespace rmk40
