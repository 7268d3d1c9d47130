#include "cabinet/LibraryDevice.h"

#include "tests/support/SimulatorFixture.h"

#include <gtest/gtest.h>

namespace rmk40 {
namespace {

class LibraryDeviceTest : public test::DeviceFixture {
protected:
    LibraryDevice& device_ = cabinet_;
};

TEST_F(LibraryDeviceTest, OneTickFillsEveryFieldOfTheSnapshot)
{
    Sim("temp 31C");
    Sim("hum 47");
    Sim("phases 231 228 0");
    Sim("used 4");
    Sim("raise humidity");
    Sim("input digital2 on");
    Sim("threshold 1011 095");  // fan step 2
    Sim("threshold 2404 122");  // temperature alarm step 3
    Sim("threshold 2402 091");  // no step of the humidity alarm
    ASSERT_TRUE(device_.ToggleOutput(Output::SecurityAlarm));

    const Snapshot s = device_.Poll();
    ASSERT_TRUE(s.StatusAnswered());
    EXPECT_EQ(s.Status.Text->size(), 15u) << *s.Status.Text;
    EXPECT_TRUE(s.Status.Alarm(0));
    EXPECT_TRUE(s.Status.Alarm(12));
    EXPECT_FALSE(s.Status.Alarm(1));
    EXPECT_FALSE(s.Status.PhaseAbsent(2));
    EXPECT_EQ(s.Temperature, 31);
    EXPECT_EQ(s.EarlierTemperature, NoAnswer);
    EXPECT_EQ(s.Humidity, 47);
    EXPECT_EQ(s.Phases[0], 231);
    EXPECT_EQ(s.Phases[1], 228);
    EXPECT_EQ(s.Phases[2], 0);
    EXPECT_TRUE(s.Outputs.SecurityAlarm);
    EXPECT_TRUE(s.OutputsAtStatus.SecurityAlarm);
    EXPECT_FALSE(s.Outputs.Digital1);
    EXPECT_EQ(s.Outputs.Fan, Dumped("output.fan") == "1");
    EXPECT_EQ(s.ThresholdOf(Threshold::Fan), 2);
    EXPECT_EQ(s.ThresholdOf(Threshold::TemperatureAlarm), 3);
    EXPECT_EQ(s.ThresholdOf(Threshold::HumidityAlarm), NoAnswer) << "read back as 9";
}

TEST_F(LibraryDeviceTest, AnAbsentPhaseIsNotAskedAndItsNameIsTheNotInUseText)
{
    // The simulated cabinet has phase 3 unwired.
    const Snapshot s = device_.Poll();
    ASSERT_TRUE(s.StatusAnswered());
    EXPECT_TRUE(s.Status.PhaseAbsent(2));
    EXPECT_EQ(s.Phases[2], NoAnswer);
    EXPECT_EQ(device_.Phase(2), NoAnswer);
    EXPECT_EQ(device_.ReadName(NamedInput::Phase3), "Phase 3 nicht verwendet");
    EXPECT_EQ(device_.ReadName(NamedInput::Door),
              "T\xfc"
              "rkontakt");
}

TEST_F(LibraryDeviceTest, ASilentDeviceGivesNoAnswersAndKeepsTheMarks)
{
    ASSERT_TRUE(device_.Poll().Status.PhaseAbsent(2));
    Sim("fault silence on");
    const Snapshot s = device_.Poll();
    EXPECT_FALSE(s.StatusAnswered());
    EXPECT_TRUE(s.Status.PhaseAbsent(2)) << "positions past 0 keep the previous marks";
    for (const Threshold which : {Threshold::Fan, Threshold::TemperatureAlarm, Threshold::HumidityAlarm})
        EXPECT_EQ(s.ThresholdOf(which), NoAnswer);
    EXPECT_EQ(device_.Identity(IdentityField::Model), NoAnswer);
    EXPECT_EQ(device_.ReadName(NamedInput::Phase1), NoAnswer);
    EXPECT_FALSE(device_.ToggleOutput(Output::Fan));
}

TEST_F(LibraryDeviceTest, WritesAndIdentityReachTheDevice)
{
    EXPECT_EQ(device_.Identity(IdentityField::Model), "RMK40");
    EXPECT_EQ(device_.Identity(IdentityField::Serial), "RMK40-0815-4711");
    EXPECT_EQ(device_.SetThreshold(Threshold::HumidityAlarm, 1), 1);
    EXPECT_EQ(Dumped("threshold.2402"), "095");
    EXPECT_EQ(device_.ReadThreshold(Threshold::HumidityAlarm), 1);
    EXPECT_EQ(device_.WriteName(NamedInput::Digital1, "Rauchgas-Melder"), "Rauchgas-Melder");
    EXPECT_EQ(Dumped("name.1210"), "Rauchgas-Melder");
    EXPECT_EQ(device_.ReadName(NamedInput::Digital1), "Rauchgas-Melder");
}

TEST_F(LibraryDeviceTest, CloseAndOpenOnTheSamePortReinitialises)
{
    device_.Close();
    EXPECT_FALSE(device_.ReadAlarmStatus().Text);
    ASSERT_TRUE(device_.Open(0));
    EXPECT_TRUE(device_.ReadAlarmStatus().Text);
}

}  // namespace
}  // namespace rmk40
