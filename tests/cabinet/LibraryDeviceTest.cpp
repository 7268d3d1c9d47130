#include "cabinet/LibraryDevice.h"

#include "tests/support/SimulatorFixture.h"

#include <gtest/gtest.h>
#include <rmk40.h>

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
    // The library's 0 for silence reaches nobody as a reading.
    EXPECT_EQ(s.Temperature, NoAnswer);
    EXPECT_EQ(s.Humidity, NoAnswer);
    EXPECT_EQ(s.Phases[0], NoAnswer);
    EXPECT_EQ(s.Phases[1], NoAnswer);
}

// The handle says of every reading whether it was answered: a reading of 0
// counts also when the status reply before it was lost.
TEST_F(LibraryDeviceTest, AReadingOfZeroIsAnAnswerWhateverTheStatus)
{
    Sim("temp 32F");  // 0 °C
    Sim("hum 40");
    Sim("phases 0 231 0");
    Sim("fault drop 1");
    const Snapshot lostStatus = device_.Poll();
    ASSERT_FALSE(lostStatus.StatusAnswered());
    EXPECT_EQ(lostStatus.Temperature, 0);
    EXPECT_EQ(lostStatus.Humidity, 40);
    EXPECT_EQ(lostStatus.Phases[0], 0);
    EXPECT_EQ(lostStatus.Phases[1], 231);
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

// Each input's name reaches the device's slot of that input and no other:
// the library's call and index come from the catalogue's kind and number.
TEST_F(LibraryDeviceTest, EachInputsNameGoesToItsOwnSlot)
{
    ASSERT_TRUE(device_.Poll().StatusAnswered());
    const NamedInput inputs[]
        = {NamedInput::Phase1,      NamedInput::Phase2,    NamedInput::Ups1Battery, NamedInput::Ups1Mains,
           NamedInput::Ups2Battery, NamedInput::Ups2Mains, NamedInput::Digital1,    NamedInput::Digital2,
           NamedInput::Digital3,    NamedInput::Security,  NamedInput::Door};  // phase 3 is unwired here
    const auto nameOf = [](NamedInput input) { return "Eingang " + std::to_string(static_cast<int>(input)); };
    for (const NamedInput input : inputs)
        EXPECT_EQ(device_.WriteName(input, nameOf(input)), nameOf(input)) << static_cast<int>(input);
    for (const NamedInput input : inputs)
        EXPECT_EQ(device_.ReadName(input), nameOf(input)) << static_cast<int>(input);
}

TEST_F(LibraryDeviceTest, CloseAndOpenOnTheSamePortReinitialises)
{
    device_.Close();
    EXPECT_FALSE(device_.ReadAlarmStatus().Text);
    ASSERT_TRUE(device_.Open(0));
    EXPECT_TRUE(device_.ReadAlarmStatus().Text);
}

TEST_F(LibraryDeviceTest, AFailureSaysItsStatusAndReason)
{
    ASSERT_EQ(device_.Status(), RMK40_OK);
    Sim("fault silence on");
    EXPECT_EQ(device_.Temperature(), NoAnswer);
    EXPECT_EQ(device_.Status(), RMK40_NO_ANSWER);
    EXPECT_EQ(device_.Reason(), "COM1: no answer");

    LibraryDevice missing;
    EXPECT_FALSE(missing.OpenPort("/nonexistent/ttyUSB9"));
    EXPECT_EQ(missing.Status(), RMK40_PORT_FAILED);
    EXPECT_NE(missing.Reason().find("/nonexistent/ttyUSB9: No such file or directory"), std::string::npos)
        << missing.Reason();
    EXPECT_FALSE(missing.Open(9));
    EXPECT_NE(missing.Reason().find("COM1 to COM9"), std::string::npos) << missing.Reason();
}

// Many cabinets in one process: each device has a connection of its own,
// opened by the port's path, and asks only its own cabinet.
TEST_F(LibraryDeviceTest, TwoCabinetsAreWatchedAtOnce)
{
    rmk40sim::PtyServerOptions options;
    options.drift = false;
    rmk40sim::PtyServer second(options);
    ASSERT_TRUE(second.start()) << second.lastError();
    second.command("temp 86F");  // 30 °C
    second.command("hum 55");
    Sim("temp 68F");  // 20 °C

    LibraryDevice other;
    ASSERT_TRUE(other.OpenPort(second.slavePath())) << other.Reason();
    EXPECT_EQ(device_.Temperature(), 20);
    EXPECT_EQ(other.Temperature(), 30);
    EXPECT_EQ(other.WriteName(NamedInput::Digital1, "Tuer Nord"), "Tuer Nord");
    EXPECT_NE(Dumped("name.1210"), "Tuer Nord");

    device_.Close();
    EXPECT_EQ(other.Humidity(), 55) << "closing one leaves the other open";
}

}  // namespace
}  // namespace rmk40
