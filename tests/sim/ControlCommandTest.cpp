/*
 * Sends lines of text to the simulator's control interface and checks what they change in the
 * model. The fixture runs a line against one model at a fixed time, and the tests then look at the
 * model's getters, at its protocol replies or at single values picked out of its dump. Replies
 * start with OK or ERROR. The model lives for a whole test, so later lines build on the earlier
 * ones and their order matters.
 */
#include "sim/ControlCommand.h"
#include "sim/AlarmPosition.h"

#include "SimTestSupport.h"
#include "cabinet/AlarmSources.h"

#include <gtest/gtest.h>

namespace rmk40sim {
namespace {

class ControlCommandTest : public ::testing::Test, protected test::ModelAt {
protected:
    std::string run(const std::string& line) { return runControlCommand(model, line, t0); }

    /// The value of `key` in the dump.
    std::string dumped(const std::string& key)
    {
        // The dump has one key=value pair on a line. Searching for the key with the line break
        // before it keeps a short key from matching the end of a longer one. The first line has no
        // break before it and is checked separately.
        const std::string text = model.dump(t0);
        const std::string start = key + "=";
        const std::size_t pos = text.find("\n" + start);
        if (pos == std::string::npos)
            return text.rfind(start, 0) == 0 ? text.substr(start.size(), text.find('\n') - start.size()) : "<missing>";
        // In "a=1\nspeed=2400\n" the break before speed is at 3, so the value starts at 3 + 1 + 6
        // = 10 and runs to the next break, or to the end of the text if there is none.
        const std::size_t from = pos + 1 + start.size();
        return text.substr(from, text.find('\n', from) - from);
    }
};

TEST_F(ControlCommandTest, SetsMeasurements)
{
    // A number without a unit is in °C, and the model keeps °F: 25 · 9/5 + 32 = 77. Just the first
    // two characters are compared, as the reply may carry more text.
    EXPECT_EQ(run("temp 25").substr(0, 2), "OK");
    EXPECT_EQ(model.cabinet().temperatureF(t0), 77);
    run("temp 30C");
    EXPECT_EQ(model.cabinet().temperatureF(t0), 86);
    run("temp 99F");
    EXPECT_EQ(model.cabinet().temperatureF(t0), 99);
    run("hum 91");
    EXPECT_EQ(model.cabinet().humidity(t0), 91);
    // Commands count phases from 1 and the model from 0, so phase 2 is index 1.
    run("phase 2 244");
    EXPECT_EQ(model.cabinet().phaseVolts(1, t0), 244);
    run("used phase3");
    run("phases 201 202 203");
    EXPECT_EQ(model.cabinet().phaseVolts(2, t0), 203);
    EXPECT_EQ(run("drift on"), "OK");
    EXPECT_TRUE(model.cabinet().drift());
}

TEST(AlarmPositionNames, TheHostsMachineNamesAndTheOlderSpellingsNameTheSamePosition)
{
    // Checks both directions, from name to position and back, against the host's own table. The
    // older spellings further down are accepted as input, but positionName does not return them.
    for (const rmk40::AlarmSource& source : rmk40::AlarmSources) {
        EXPECT_EQ(positionFromName(source.MachineName), source.Position) << source.MachineName;
        EXPECT_EQ(positionName(source.Position), source.MachineName);
    }
    const std::pair<const char*, int> older[]
        = {{"ups1-battery", 5}, {"ups1-mains", 6}, {"ups2-battery", 7}, {"ups2-mains", 8}};
    for (const auto& [name, position] : older)
        EXPECT_EQ(positionFromName(name), position) << name;
}

TEST_F(ControlCommandTest, InputsAlarmsAndUse)
{
    run("input ups1-mains on");
    run("input digital3 on");
    run("raise 10");
    run("unused phase3 ups2-battery");
    // ups1-mains is at 6, the raised alarm at 10 and digital3 at 13. Phase 3 at 4 and ups2-battery
    // at 7 are unused, so their fields are empty.
    EXPECT_EQ(model.cabinet().alarmList(t0), "0,0,0,0,,0,1,,0,0,1,0,0,1,0");
    run("input digital3 off");
    run("clear 10");
    // Use can be given by position as well as by name: 4 is phase 3, whose field goes from empty
    // back to 0.
    run("used 4");
    run("raise temperature");
    EXPECT_EQ(model.cabinet().alarmList(t0), "0,1,0,0,0,0,1,,0,0,0,0,0,0,0");
    // Clears raised alarms but no inputs: the temperature alarm goes, while ups1-mains is still
    // switched on and keeps its 1 at position 6.
    run("clear all");
    EXPECT_EQ(model.cabinet().alarmList(t0), "0,0,0,0,0,0,1,,0,0,0,0,0,0,0");
    run("input door open");
    EXPECT_EQ(dumped("door"), "open");
}

TEST_F(ControlCommandTest, DeviceSettings)
{
    // The rest of the line belongs to the value, blanks included. Over the protocol the same text
    // comes back in quotes.
    run("firmware 1.0 beta");
    EXPECT_EQ(value("1003"), "\"1.0 beta\"");
    run("speed 19200");
    EXPECT_EQ(model.baud(), 19200);
    run("delay 120");
    EXPECT_EQ(model.answerDelayMs(), 120);
    run("name 1213 Tresor hinten");
    EXPECT_EQ(model.cabinet().name("1213"), "Tresor hinten");
    run("threshold 2404 122");
    EXPECT_EQ(model.cabinet().threshold("2404"), "122");
}

TEST_F(ControlCommandTest, InjectsFaults)
{
    run("fault silence");
    EXPECT_TRUE(model.faults().silence);
    run("fault silence off");
    EXPECT_FALSE(model.faults().silence);
    run("fault drop 3");
    EXPECT_EQ(model.faults().dropReplies, 3);
    run("fault split 5 40");
    EXPECT_EQ(model.faults().splitAfter, 5u);
    EXPECT_EQ(model.faults().splitPauseMs, 40);
    run("fault garbage 4 instead");
    EXPECT_EQ(model.faults().garbageBytes, 4);
    EXPECT_TRUE(model.faults().garbageInstead);
    // Without a number the reply is shortened by 3. In the same way, damaged without a character
    // uses #.
    run("fault short");
    EXPECT_EQ(model.faults().shortBy, 3);
    run("fault badlength");
    EXPECT_TRUE(model.faults().badLength);
    run("fault damaged");
    EXPECT_EQ(model.faults().damageWith, '#');
    EXPECT_EQ(dumped("fault.damaged"), "#");
    run("fault damaged 7");
    EXPECT_EQ(model.faults().damageWith, '7');
    run("fault extra 2");
    EXPECT_EQ(model.faults().extraAfterAck, 2);
    run("fault slow 300");
    EXPECT_EQ(model.faults().slowMs, 300);
    EXPECT_EQ(dumped("fault.slow"), "300");
    // Faults stay set until they are switched off or cleared, so by now several are active at once
    // and one command has to reset them.
    run("fault clear");
    EXPECT_EQ(model.faults().dropReplies, 0);
    EXPECT_FALSE(model.faults().badLength);
    EXPECT_EQ(dumped("fault.damaged"), "off");
}

TEST_F(ControlCommandTest, DumpShowsThresholdsOutputsNamesAndCounters)
{
    // Four frames go in: three settings that are accepted and a query for 9999 that is refused.
    // The counters below must therefore read 4 received, 3 answered and 1 refused.
    exchange(test::request('X', "1011", "086"));
    exchange(test::request('X', "2201", "1"));
    exchange(test::request('X', "1201", "\"L1 Nord\""));
    exchange(test::request('G', "9999"));
    const std::string reply = run("dump");
    EXPECT_EQ(reply.substr(0, 3), "OK\n");
    EXPECT_EQ(dumped("threshold.1011"), "086");
    // Setting 2201 to 1 shows up twice, as the state of the fan output and as the mark that it was
    // forced.
    EXPECT_EQ(dumped("output.fan"), "on");
    EXPECT_EQ(dumped("forced.fan"), "on");
    EXPECT_EQ(dumped("name.1201"), "L1 Nord");
    EXPECT_EQ(dumped("speed"), "2400");
    EXPECT_EQ(dumped("frames.received"), "4");
    EXPECT_EQ(dumped("frames.answered"), "3");
    EXPECT_EQ(dumped("frames.refused"), "1");
}

TEST_F(ControlCommandTest, RejectsBadCommands)
{
    // The lines cover missing values, wrong words, numbers out of range and surplus arguments.
    // Positions end at 14, so raise 15 fails, and 77 fails as a threshold because it lacks the
    // third digit that 086 has.
    for (const char* line : {"bogus",
                             "temp",
                             "temp warm",
                             "hum -5",
                             "phase 4 230",
                             "input phase1 on",
                             "input ups1-mains maybe",
                             "raise 15",
                             "unused nothing",
                             "speed 3000",
                             "delay -1",
                             "drift sometimes",
                             "name 1299 x",
                             "threshold 1011 77",
                             "fault",
                             "fault wobble",
                             "fault split 3",
                             "fault garbage 2 after",
                             "fault damaged ab",
                             "fault damaged >",
                             "fault damaged # x",
                             "firmware"}) {
        EXPECT_EQ(run(line).substr(0, 5), "ERROR") << line;
    }
    // A refused command must leave the model alone: speed 3000 has not changed the initial 2400.
    EXPECT_EQ(model.baud(), 2400);
    EXPECT_EQ(run(""), "OK");
    EXPECT_EQ(run("# comment"), "OK");
}

}  // namespace
}  // namespace rmk40sim
