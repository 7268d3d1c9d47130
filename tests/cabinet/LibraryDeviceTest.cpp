/*
 * Runs the library-backed device against a simulated cabinet, from readings and names to failures
 * and reconnecting. Sim changes the cabinet's state or makes it fail, calls on device_ go through
 * the library, and Dumped shows what the cabinet itself holds, so a write can be checked without
 * trusting the device's own read. Silence has to arrive as no answer, kept apart from a true
 * reading of 0. Faults set with Sim act on the requests that follow, so their place in a test
 * matters.
 */
#include "cabinet/LibraryDevice.h"

#include "tests/support/SimulatorFixture.h"

#include <gtest/gtest.h>
#include <rmk40.h>

#include <string>

namespace rmk40 {
namespace {

// Gives the fixture's cabinet_ the name device_; it is a reference, so both are the same open
// connection.
class LibraryDeviceTest : public test::DeviceFixture {
protected:
    LibraryDevice& device_ = cabinet_;
};

// Keeps an unanswered request apart from a reading of 0, which phase 3 gives in the table below.
std::string Shown(const Answer<int>& answer)
{
    return answer ? std::to_string(*answer) : "none";
}

std::string Shown(bool on)
{
    return on ? "on" : "off";
}

// Each request the polling cycle makes, as the device answers it: the
// library's units and steps in the core's terms. Which answer fills which
// field of the snapshot is Device::Poll's, tested in DevicePollTest.
TEST_F(LibraryDeviceTest, EachRequestOfTheTickGivesTheDevicesAnswer)
{
    Sim("temp 31C");
    Sim("hum 47");
    Sim("phases 231 228 0");
    // Position 4 is phase 3's mark. Putting it in use makes its 0 V a real answer in place of a
    // skipped request.
    Sim("used 4");
    Sim("raise humidity");
    Sim("input digital2 on");
    Sim("threshold 1011 095");  // fan step 2
    Sim("threshold 2404 122");  // temperature alarm step 3
    Sim("threshold 2402 091");  // no step of the humidity alarm
    ASSERT_EQ(device_.ToggleOutput(Output::SecurityAlarm), true);
    // The test does not force the fan, so the expected state is taken from the cabinet and not
    // written down as a fixed value.
    const std::string fan = Dumped("output.fan") == "1" ? "on" : "off";

    const AlarmStatus status = device_.ReadAlarmStatus();
    ASSERT_TRUE(status.Text);
    const struct {
        const char* request;
        std::string shown;
        std::string expected;
    } requests[] = {
        {"status marks", std::to_string(status.Text->size()), "15"},
        {"status alarm at 0 (humidity, raised)", Shown(status.Alarm(0)), "on"},
        {"status alarm at 1", Shown(status.Alarm(1)), "off"},
        {"status alarm at 12 (digital input 2)", Shown(status.Alarm(12)), "on"},
        {"status phase 3 absent (in use again)", Shown(status.PhaseAbsent(2)), "off"},
        {"temperature", Shown(device_.Temperature()), "31"},
        {"humidity", Shown(device_.Humidity()), "47"},
        {"phase 1", Shown(device_.Phase(0)), "231"},
        {"phase 2", Shown(device_.Phase(1)), "228"},
        {"phase 3 (0 V is an answer)", Shown(device_.Phase(2)), "0"},
        {"security alarm output (forced on)", Shown(device_.OutputOn(Output::SecurityAlarm)), "on"},
        {"digital output 1", Shown(device_.OutputOn(Output::Digital1)), "off"},
        {"fan output", Shown(device_.OutputOn(Output::Fan)), fan},
        {"fan threshold", Shown(device_.ReadThreshold(Threshold::Fan)), "2"},
        {"temperature alarm threshold", Shown(device_.ReadThreshold(Threshold::TemperatureAlarm)), "3"},
        {"humidity alarm threshold (read back as 9)", Shown(device_.ReadThreshold(Threshold::HumidityAlarm)), "none"},
    };
    for (const auto& r : requests)
        EXPECT_EQ(r.shown, r.expected) << r.request;
}

// The absent mark stops the request both inside a poll and when the phase is asked for directly.
// Its name is then a fixed text, while a wired input such as the door gives the name held in its
// slot.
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

// The first poll must succeed, since it records the absent mark that the silent one keeps. After
// that, readings, thresholds, identity, names and toggles must each report no answer.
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
    EXPECT_EQ(device_.ToggleOutput(Output::Fan), NoAnswer);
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
    // Drops a single reply. The status is the first request of a poll, so it is the one lost, and
    // the readings after it still arrive.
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
    // The same code can mean different steps: 095 is step 1 of the humidity alarm here, but step 2
    // of the fan in the test above.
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
    // The input's number makes each name different, so a swapped slot cannot go unnoticed.
    const auto nameOf = [](NamedInput input) { return "Eingang " + std::to_string(static_cast<int>(input)); };
    // Every listed name is written before the first is read in the next loop. Reading straight
    // after each write would miss a later write that lands in an earlier input's slot.
    for (const NamedInput input : inputs)
        EXPECT_EQ(device_.WriteName(input, nameOf(input)), nameOf(input)) << static_cast<int>(input);
    for (const NamedInput input : inputs)
        EXPECT_EQ(device_.ReadName(input), nameOf(input)) << static_cast<int>(input);
}

// A closed device gives no status text. Opening it again has to bring the connection back to where
// the status is answered, with no further call in between.
TEST_F(LibraryDeviceTest, CloseAndOpenOnTheSamePortReinitialises)
{
    device_.Close();
    EXPECT_FALSE(device_.ReadAlarmStatus().Text);
    ASSERT_TRUE(device_.Open(0));
    EXPECT_TRUE(device_.ReadAlarmStatus().Text);
}

// Status and Reason describe the latest failure: first a silent device on an open port, then a
// port that cannot be opened, then an index out of range.
TEST_F(LibraryDeviceTest, AFailureSaysItsStatusAndReason)
{
    ASSERT_EQ(device_.Status(), RMK40_OK);
    Sim("fault silence on");
    EXPECT_EQ(device_.Temperature(), NoAnswer);
    EXPECT_EQ(device_.Status(), RMK40_NO_ANSWER);
    EXPECT_EQ(device_.Reason(), "COM1: no answer");

    // A separate device, so its failed opens do not touch the fixture's connection.
    LibraryDevice missing;
    EXPECT_FALSE(missing.OpenPort("/nonexistent/ttyUSB9"));
    EXPECT_EQ(missing.Status(), RMK40_PORT_FAILED);
    EXPECT_NE(missing.Reason().find("/nonexistent/ttyUSB9: No such file or directory"), std::string::npos)
        << missing.Reason();
    // Open counts from 0, so COM1 to COM9 are 0 to 8, and 9 is the first index outside the range.
    EXPECT_FALSE(missing.Open(9));
    EXPECT_NE(missing.Reason().find("COM1 to COM9"), std::string::npos) << missing.Reason();
}

// Many cabinets in one process: each device has a connection of its own,
// opened by the port's path, and asks only its own cabinet.
TEST_F(LibraryDeviceTest, TwoCabinetsAreWatchedAtOnce)
{
    rmk40sim::PtyServerOptions options;
    // The checks below compare exact readings, so the simulated values must stay as they were set.
    options.drift = false;
    rmk40sim::PtyServer second(options);
    ASSERT_TRUE(second.start()) << second.lastError();
    second.command("temp 86F");  // 30 °C
    second.command("hum 55");
    Sim("temp 68F");  // 20 °C

    // Declared after the server, so it is destroyed first and lets go of the port while the server
    // still exists.
    LibraryDevice other;
    ASSERT_TRUE(other.OpenPort(second.slavePath())) << other.Reason();
    // The cabinets are set to different temperatures, 20 and 30 °C, so an answer from the wrong
    // connection would show.
    EXPECT_EQ(device_.Temperature(), 20);
    EXPECT_EQ(other.Temperature(), 30);
    EXPECT_EQ(other.WriteName(NamedInput::Digital1, "Tuer Nord"), "Tuer Nord");
    // Looks into the first cabinet: the name written through the other device must not have
    // reached the same slot here.
    EXPECT_NE(Dumped("name.1210"), "Tuer Nord");

    device_.Close();
    EXPECT_EQ(other.Humidity(), 55) << "closing one leaves the other open";
}

}  // namespace
}  // namespace rmk40
