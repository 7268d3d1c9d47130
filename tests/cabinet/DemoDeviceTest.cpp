/*
 * Polls a simulated device tick by tick and checks both its readings and the state it leaves
 * behind. The test owns the cycle counter, and polls count it down through a warm phase and a cool
 * one until it starts again at 40, unless the fan is forced on. Slot names and threshold steps
 * also live in the test's storage, so they can be checked there as well as through the device. A
 * fixed function stands in for chance, which makes the expected values exact.
 */
#include "cabinet/DemoDevice.h"

#include <gtest/gtest.h>

#include <vector>

namespace rmk40 {
namespace {

// Every draw gives its highest choice, so values show which phase made them.
int Highest(int choices)
{
    return choices - 1;
}

// Ticks 0 to 18 take the counter from 40 to 21 with one warm value each, 19 in all. Tick 19
// reaches 20 and gives one warm and one cool value, and the last 19 ticks give a cool one each.
// The final tick would leave 1, but the counter is already back at 40.
TEST(DemoDevice, AFullCycleIs20WarmAnd20CoolValuesIn39Ticks)
{
    std::int32_t cycle = 40;
    DemoDevice demo(cycle, Highest);
    int warm = 0;
    int cool = 0;
    int doubleTicks = 0;
    std::vector<bool> fan;
    for (int tick = 0; tick < 39; ++tick) {
        const Snapshot s = demo.Poll();
        ASSERT_TRUE(s.Temperature);
        for (const Answer<int>& value : {s.EarlierTemperature, s.Temperature}) {
            if (!value)
                continue;
            if (*value == 27)
                ++warm;
            else if (*value == 23)
                ++cool;
            else
                ADD_FAILURE() << *value;
        }
        doubleTicks += s.EarlierTemperature ? 1 : 0;
        fan.push_back(s.Outputs.Fan);
        EXPECT_EQ(s.Humidity, 36);
        EXPECT_EQ(s.Phases[0], 218);
        EXPECT_EQ(s.Phases[1], 222);
        EXPECT_EQ(s.Phases[2], NoAnswer) << "phase 3 is not simulated";
        EXPECT_FALSE(s.StatusAnswered());
        EXPECT_EQ(s.ThresholdOf(Threshold::Fan), NoAnswer);
    }
    EXPECT_EQ(warm, 20);
    EXPECT_EQ(cool, 20);
    EXPECT_EQ(doubleTicks, 1) << "the tick falling from 21 to 20 measures twice";
    EXPECT_EQ(cycle, 40);
    EXPECT_TRUE(fan.front()) << "on at 40";
    EXPECT_TRUE(fan[18]) << "still on in the last warm-only tick";
    EXPECT_FALSE(fan[19]) << "off in the tick that reaches 20";
    EXPECT_FALSE(fan.back());
    EXPECT_EQ(cycle, 40);
    EXPECT_TRUE(demo.Poll().Outputs.Fan) << "the next cycle starts warm";
    EXPECT_EQ(cycle, 39);
}

// Forcing the fan on moves the counter from 33 to 40 and holds it there: 50 polls are more than a
// full cycle of 39 ticks. Forcing it off jumps to 20, so the next poll is cool and leaves 19.
TEST(DemoDevice, AForcedFanRestsInTheWarmPhase)
{
    std::int32_t cycle = 33;
    DemoDevice demo(cycle, Highest);
    EXPECT_EQ(demo.ToggleOutput(Output::Fan), true);
    EXPECT_EQ(cycle, 40);
    for (int tick = 0; tick < 50; ++tick) {
        const Snapshot s = demo.Poll();
        EXPECT_EQ(s.Temperature, 27);
        EXPECT_TRUE(s.Outputs.Fan);
    }
    EXPECT_EQ(cycle, 40);

    EXPECT_EQ(demo.ToggleOutput(Output::Fan), false);
    EXPECT_EQ(cycle, 20);
    const Snapshot cooling = demo.Poll();
    EXPECT_EQ(cooling.Temperature, 23);
    EXPECT_FALSE(cooling.Outputs.Fan);
    EXPECT_EQ(cycle, 19);
}

TEST(DemoDevice, OutputsToggleOnTheirOwn)
{
    std::int32_t cycle = 40;
    DemoDevice demo(cycle, Highest);
    EXPECT_EQ(demo.ToggleOutput(Output::SecurityAlarm), true);
    EXPECT_EQ(demo.ToggleOutput(Output::Digital1), true);
    EXPECT_TRUE(demo.OutputOn(Output::SecurityAlarm));
    EXPECT_TRUE(demo.OutputOn(Output::Digital1));
    EXPECT_EQ(demo.ToggleOutput(Output::SecurityAlarm), false);
    EXPECT_EQ(cycle, 40) << "only the fan moves the counter";
}

// The limits dialog and the bars set the steps, and the dialog reads them
// back: kept as given, also an index outside the scale, where the program
// keeps them.
TEST(DemoDevice, KeepsTheThresholdsAsGivenInTheGivenStore)
{
    std::int32_t cycle = 40;
    DemoDevice::Names names {};
    std::array<std::int32_t, 3> stored {0, 2, 1};
    // The pointers stand in the order fan, temperature alarm, humidity alarm, so the temperature
    // alarm reads stored[1], which is 2. Later writes go through them, so the array must outlive
    // the device.
    DemoDevice demo(cycle, names, {&stored[0], &stored[1], &stored[2]}, Highest);
    EXPECT_EQ(demo.ReadThreshold(Threshold::TemperatureAlarm), 2);
    const struct {
        Threshold which;
        int index;
    } cases[] = {{Threshold::Fan, 3}, {Threshold::TemperatureAlarm, -1}, {Threshold::HumidityAlarm, 7}};
    // All three steps are written before one is read back, so a step stored in another's place
    // would show.
    for (const auto& c : cases)
        EXPECT_EQ(demo.SetThreshold(c.which, c.index), c.index);
    for (const auto& c : cases)
        EXPECT_EQ(demo.ReadThreshold(c.which), c.index);
    EXPECT_EQ(stored, (std::array<std::int32_t, 3> {3, -1, 7}));
    EXPECT_EQ(DemoDevice(cycle, Highest).ReadThreshold(Threshold::Fan), -1) << "no step set";
    EXPECT_EQ(demo.Poll().ThresholdOf(Threshold::Fan), NoAnswer) << "a tick reports no thresholds";
}

TEST(DemoDevice, KeepsTheSlotNamesInTheGivenStoreAndNotTheContacts)
{
    std::int32_t cycle = 40;
    DemoDevice::Names names {};
    std::array<std::int32_t, 3> stored {};
    DemoDevice demo(cycle, names, {&stored[0], &stored[1], &stored[2]}, Highest);
    EXPECT_TRUE(demo.DemoMode());
    EXPECT_EQ(demo.NameLimit(), 31);
    EXPECT_EQ(demo.ReadName(NamedInput::Phase1), std::string());
    const std::string tooLong(40, 'n');
    EXPECT_EQ(demo.WriteName(NamedInput::Digital1, tooLong), tooLong.substr(0, 31));
    EXPECT_EQ(demo.ReadName(NamedInput::Digital1), tooLong.substr(0, 31));
    // Built from a bare character pointer, so the stored name must end in a zero byte even when 40
    // characters were cut to 31.
    EXPECT_EQ(std::string(names[static_cast<std::size_t>(SourceOf(AlarmSourceKind::DigitalInput, 1).NameSlot)].data()),
              tooLong.substr(0, 31));
    EXPECT_EQ(demo.WriteName(NamedInput::Digital1, ""), std::string()) << "an emptied edit empties the name";
    EXPECT_EQ(demo.ReadName(NamedInput::Digital1), std::string());
    // The door's write echoes the name as if taken, but nothing is kept: reading it back gives no
    // answer.
    EXPECT_EQ(demo.WriteName(NamedInput::Door, "T\xfcr"), "T\xfcr");
    EXPECT_EQ(demo.ReadName(NamedInput::Door), NoAnswer);
    EXPECT_EQ(demo.ReadName(NamedInput::Security), NoAnswer);
}

TEST(DemoDevice, ItsInputsArePresentButPhase3)
{
    std::int32_t cycle = 40;
    DemoDevice demo(cycle, Highest);
    const AlarmStatus status = demo.ReadAlarmStatus();
    // Compares addresses, which works because SourceOf refers to the entries of AlarmSources
    // themselves.
    for (const AlarmSource& source : AlarmSources)
        EXPECT_EQ(status.Absent(source.Position), &source == &SourceOf(AlarmSourceKind::Phase, 3)) << source.Position;
    EXPECT_FALSE(status.Alarm(SourceOf(AlarmSourceKind::Temperature).Position));
    EXPECT_EQ(demo.Poll().Status.Text, NoAnswer) << "a tick reports no status";
}

}  // namespace
}  // namespace rmk40
