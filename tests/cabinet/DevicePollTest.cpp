#include "cabinet/Device.h"

#include "tests/support/FakeDevice.h"

#include <gtest/gtest.h>

namespace rmk40 {
namespace {

using test::FakeDevice;

TEST(DevicePoll, AsksInThePollingCyclesOrderAndSkipsAbsentPhases)
{
    FakeDevice device;
    device.SetStatus("0000X0000000000");
    device.Poll();
    const std::vector<std::string> expected = {
        "Status",   "Output 1",    "Output 2",    "Output 0",    "Output 1", "Output 2", "Temperature",
        "Humidity", "Threshold 0", "Threshold 1", "Threshold 2", "Phase 0",  "Phase 1",
    };
    EXPECT_EQ(device.TakeRequests(), expected);

    device.SetStatus("000000000000000");
    device.Poll();
    EXPECT_EQ(device.TakeRequests().size(), 14u) << "all three phases in use: 14 requests";
}

TEST(DevicePoll, TheSnapshotCarriesEveryAnswerAndACopyOfTheStatus)
{
    FakeDevice device;
    device.SetStatus("0100X0000000000");
    device.temperature = 31;
    device.humidity = 47;
    device.phases = {231, 229, 0};
    device.outputs[Output::Fan] = true;
    device.outputs[Output::Digital1] = true;
    device.thresholds[Threshold::Fan] = 2;
    device.thresholds[Threshold::HumidityAlarm] = NoAnswer;
    device.thresholds[Threshold::TemperatureAlarm] = 0;

    const Snapshot snapshot = device.Poll();
    device.SetStatus("111111111111111");  // the device's next answer changes nothing taken
    EXPECT_EQ(snapshot.Status.Text, "0100X0000000000");
    EXPECT_TRUE(snapshot.StatusAnswered());
    EXPECT_TRUE(snapshot.Status.Alarm(1));
    EXPECT_TRUE(snapshot.Status.PhaseAbsent(2));
    EXPECT_EQ(snapshot.Temperature, 31);
    EXPECT_EQ(snapshot.EarlierTemperature, NoAnswer);
    EXPECT_EQ(snapshot.Humidity, 47);
    EXPECT_EQ(snapshot.Phases[0], 231);
    EXPECT_EQ(snapshot.Phases[1], 229);
    EXPECT_EQ(snapshot.Phases[2], NoAnswer);
    EXPECT_TRUE(snapshot.Outputs.Fan);
    EXPECT_FALSE(snapshot.Outputs.SecurityAlarm);
    EXPECT_TRUE(snapshot.Outputs.Digital1);
    EXPECT_TRUE(snapshot.OutputsAtStatus.Digital1);
    EXPECT_EQ(snapshot.ThresholdOf(Threshold::Fan), 2);
    EXPECT_EQ(snapshot.ThresholdOf(Threshold::TemperatureAlarm), 0);
    EXPECT_EQ(snapshot.ThresholdOf(Threshold::HumidityAlarm), NoAnswer);
}

TEST(DevicePoll, AnUnansweredStatusKeepsThePreviousMarksPastPosition0)
{
    FakeDevice device;
    device.SetStatus("0000X0000000000");
    device.Poll();
    device.SetStatus("");
    const Snapshot snapshot = device.Poll();
    EXPECT_FALSE(snapshot.StatusAnswered());
    EXPECT_TRUE(snapshot.Status.PhaseAbsent(2)) << "phase 3 stays marked absent, as in the library's buffer";
    EXPECT_EQ(snapshot.Phases[2], NoAnswer);
}

}  // namespace
}  // namespace rmk40
