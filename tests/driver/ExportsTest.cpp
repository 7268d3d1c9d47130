// The exports against a small scripted device behind the fake port: the
// speed negotiation, conversions, thresholds, outputs and names.

#include "FakePort.h"

#include "driver/include/rmk40.h"

#include <gtest/gtest.h>

#include <map>

namespace rmk40::test {
namespace {

// Listens at one speed, acknowledges "Q" and "X" frames (unless refused) and
// answers "G" frames from a table of values.
struct ScriptedDevice {
    // The speed at which the device listens. An accepted speed change moves it, so after Connect()
    // it is 9600 with the default firmware "2.1".
    int32_t baud = 2400;
    bool silent = false;
    // The device still acknowledges the speed change and answers nothing after it.
    bool silentAfterSpeedChange = false;
    // A refusal is silence, not a negative reply; the refused frame is still recorded in `frames`.
    bool refuseWrites = false;
    // Replies by id. An id that is absent gets no answer, which is how the tests make a query
    // fail.
    std::map<std::string, std::string> values {{"1003", "2.1"}};
    std::vector<std::string> frames;  // frames heard at the right speed

    // Returns the replies to one frame; an empty list is silence. A frame sent at another speed
    // than the device's is neither answered nor recorded.
    std::vector<std::pair<int, std::string>> Hear(const std::string& frame, int32_t portBaud)
    {
        if (silent || portBaud != baud)
            return {};
        frames.push_back(frame);
        const char command = frame[3];
        // The id is the four characters from position 7: in ">01G008GR200279" the command is the G
        // at position 3 and the id is GR20. The length check keeps substr from starting beyond the
        // end of a short frame.
        const std::string id = frame.size() >= 11 && command != 'Q' ? frame.substr(7, 4) : "";
        if (command == 'G') {
            auto it = values.find(id);
            return it == values.end() ? std::vector<std::pair<int, std::string>> {}
                                      : std::vector<std::pair<int, std::string>> {{1, ReplyFrame(it->second)}};
        }
        // Stands before the speed change, so a refused change leaves the device at its old speed.
        if (command == 'X' && refuseWrites)
            return {};
        // The value follows the id at position 11; a leading 4 stands for 4800, anything else is
        // taken as 9600. The acknowledgement below still goes out, because speed and silence are
        // checked only when the next frame arrives.
        if (command == 'X' && id == "3003") {
            baud = frame[11] == '4' ? 4800 : 9600;
            if (silentAfterSpeedChange)
                silent = true;
        }
        return {{1, ">011"}};
    }
};

// Puts the fake port under the driver and the scripted device behind the port. Tests change
// `device` and `port` between calls to set up each situation.
class Exports : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Refers to the member and not to a copy, so a test may assign a whole new ScriptedDevice
        // and the port talks to that one from then on.
        port.device = [this](const std::string& frame, int32_t baud) { return device.Hear(frame, baud); };
        UsePortLayer(&port);
    }
    // Takes the fake port away from the driver before the fixture, which owns it, is destroyed.
    void TearDown() override { UsePortLayer(nullptr); }

    void Connect()
    {
        ASSERT_TRUE(RMK40Init(0));
        // Drops the frames of the negotiation, so that LastFrame() and frame counts show only what
        // the test itself sends.
        device.frames.clear();
    }
    void ValueIs(const std::string& id, const std::string& value) { device.values[id] = value; }
    std::string LastFrame() const { return device.frames.empty() ? "" : device.frames.back(); }

    FakePort port;
    ScriptedDevice device;
};

// A device found at 2400 is switched up: to 4800 with firmware "1.0", to 9600 with "2.1" or when
// the firmware query stays unanswered. One found at a higher speed is left there. The search ends
// at 19200, so a device at 38400 is not found.
TEST_F(Exports, SpeedNegotiation)
{
    struct Case {
        int32_t deviceBaud;
        const char* firmware;  // nullptr: no answer to "1003"
        bool ok;
        int32_t endBaud;
        bool speedChangeSent;
    };
    const Case cases[] = {
        {2400, "1.0", true, 4800, true},     {2400, "2.1", true, 9600, true},  {2400, nullptr, true, 9600, true},
        {4800, "1.0", true, 4800, false},    {9600, "2.1", true, 9600, false}, {19200, "2.1", true, 19200, false},
        {38400, "2.1", false, 19200, false},  // never heard
    };
    for (const Case& c : cases) {
        ScriptedDevice fresh;
        fresh.baud = c.deviceBaud;
        if (c.firmware)
            fresh.values["1003"] = c.firmware;
        else
            fresh.values.erase("1003");
        // Replaces the speed and the recorded frames as well, so nothing from the previous case
        // counts in this one.
        device = fresh;
        EXPECT_EQ(RMK40Init(0), c.ok) << c.deviceBaud;
        EXPECT_EQ(Driver().Baud, c.endBaud) << c.deviceBaud;
        bool sent = false;
        for (const std::string& f : device.frames)
            sent = sent || f.find("3003") != std::string::npos;
        EXPECT_EQ(sent, c.speedChangeSent) << c.deviceBaud;
        // Needed in every round, also after a failed start: RMK40Init refuses while a port is
        // open.
        RMK40Close();
    }
}

TEST_F(Exports, SpeedChangeRefusedOrDeviceSilentAfterwards)
{
    device.refuseWrites = true;
    EXPECT_FALSE(RMK40Init(0));
    EXPECT_EQ(Driver().Baud, 2400);
    EXPECT_GT(Driver().PortHandle, 0);  // held open until RMK40Close
    RMK40Close();

    // A new device is back at 2400 and accepts writes again.
    device = ScriptedDevice {};
    device.silentAfterSpeedChange = true;
    EXPECT_FALSE(RMK40Init(0));
    // The change was acknowledged, so the driver already counts on 9600 although the device never
    // answers there and the start fails.
    EXPECT_EQ(Driver().Baud, 9600);
    EXPECT_GT(Driver().PortHandle, 0);
    RMK40Close();
    EXPECT_EQ(Driver().PortHandle, 0);
}

TEST_F(Exports, InitFailsWithoutOpeningForUnusablePorts)
{
    // Such an index is refused before any port is opened.
    for (int32_t index : {9, -1}) {
        EXPECT_FALSE(RMK40Init(index));
        EXPECT_EQ(port.opens, 0);
    }
    // 2400 is the first speed tried; when the port cannot be set to it, no byte is sent.
    port.refusedSpeeds = {2400};
    EXPECT_FALSE(RMK40Init(0));
    EXPECT_TRUE(port.written.empty());
    RMK40Close();

    port.refusedSpeeds = {9600};
    // The device would answer at 19200, so a start that went on past the refused 9600 would
    // succeed.
    device.baud = 19200;
    EXPECT_FALSE(RMK40Init(0));  // stops at the refused speed, never tries 19200
    EXPECT_EQ(port.configuredSpeeds.back(), 4800);
    RMK40Close();
}

TEST_F(Exports, SecondInitKeepsTheOpenConnection)
{
    Connect();
    ValueIs("1602", "045");
    // The call fails and sets the driver's noted speed back to 2400, but neither closes the port
    // nor changes the speed it runs at.
    EXPECT_FALSE(RMK40Init(0));
    EXPECT_EQ(Driver().Baud, 2400);
    EXPECT_GT(Driver().PortHandle, 0);
    // The device is still at 9600: the connection is usable only where the
    // port speed was kept; the scripted port still runs at 9600.
    EXPECT_EQ(RMK40GetHum(), 45);
    RMK40Close();
    RMK40Close();  // twice does no harm
}

TEST_F(Exports, EverythingFailsBeforeInit)
{
    // Callers read the status positions at fixed places, also in this text.
    const char* status = RMK40GetAlarms();
    EXPECT_STREQ(status, "");
    // Looks beyond the terminator of the empty text, so the returned pointer must lead to at least
    // 15 readable characters even when the query failed.
    for (int position = 0; position < 15; ++position)
        EXPECT_NE(status[position], 'X');
    EXPECT_STREQ(RMK40GetSoftVer(), "");
    EXPECT_EQ(RMK40GetTemp(), 0);
    EXPECT_EQ(RMK40GetPhase(0), 0);
    EXPECT_FALSE(RMK40GetFanStatus());
    // Each kind of export has its own failure value: 9 for thresholds, 0 for measurements, false
    // for outputs and an empty text for names.
    EXPECT_EQ(RMK40TempFan(1), 9);
    EXPECT_EQ(RMK40HumAlarm(9), 9);
    EXPECT_FALSE(RMK40SetFanStatus());
    EXPECT_STREQ(RMK40PhaseName(0, "Phase 1"), "");
    EXPECT_STREQ(RMK40DoorName(""), "");
    RMK40Close();
    EXPECT_TRUE(port.written.empty());
}

TEST_F(Exports, PortGoneFailsAtOnceUntilClosedAndInitialisedAgain)
{
    Connect();
    ValueIs("1603", "077");
    ASSERT_EQ(RMK40GetTemp(), 25);
    EXPECT_FALSE(PortGone());

    port.gone = true;
    // This is the fake port's clock, so an unchanged value shows that the driver waited for
    // nothing.
    const int64_t before = port.NowMicros();
    EXPECT_EQ(RMK40GetTemp(), 0);
    EXPECT_TRUE(PortGone());
    // Seen at once: no poll of the first-character phase was waited out.
    EXPECT_EQ(port.NowMicros() - before, 0);

    // Every later call gives its sentinel without touching the port.
    port.written.clear();
    EXPECT_STREQ(RMK40GetAlarms(), "");
    EXPECT_EQ(RMK40HumAlarm(9), 9);
    EXPECT_FALSE(RMK40SetFanStatus());
    EXPECT_STREQ(RMK40SecName(""), "");
    EXPECT_TRUE(port.written.empty());
    EXPECT_EQ(port.NowMicros() - before, 0);

    // The device is back under the same name.
    port.gone = false;
    // The device comes back at 2400, so the new start has to negotiate the speed again.
    device.baud = 2400;
    const int32_t closesBefore = port.closes;
    RMK40Close();
    EXPECT_EQ(port.closes, closesBefore + 1);
    EXPECT_FALSE(PortGone());
    ASSERT_TRUE(RMK40Init(0));
    EXPECT_EQ(RMK40GetTemp(), 25);
}

// A second RMK40Init is refused while the port is alive, but once the port is known to be gone it
// closes the old one and starts afresh.
TEST_F(Exports, InitAfterPortGoneClosesTheDeadPortFirst)
{
    Connect();
    port.gone = true;
    EXPECT_STREQ(RMK40GetSoftVer(), "");
    ASSERT_TRUE(PortGone());
    port.gone = false;
    device.baud = 2400;
    // Without RMK40Close: the dead handle would otherwise keep the port held.
    EXPECT_TRUE(RMK40Init(0));
    EXPECT_FALSE(PortGone());
    EXPECT_STREQ(RMK40GetSoftVer(), "2.1");
}

TEST_F(Exports, ConvertsAndLimitsNumbers)
{
    Connect();
    // The device reports Fahrenheit and the export gives rounded Celsius: "000" is -17.8 and
    // becomes -18, while "999" would be 537 and is limited to 200.
    const std::pair<const char*, int32_t> temperatures[] = {
        {"077", 25},  {"086", 30},  {"095", 35}, {"104", 40}, {"032", 0},
        {"000", -18}, {"999", 200}, {"77", 200}, {"7", 0},
    };
    for (const auto& [value, celsius] : temperatures) {
        ValueIs("1603", value);
        EXPECT_EQ(RMK40GetTemp(), celsius) << value;
    }
    ValueIs("1602", "120");
    EXPECT_EQ(RMK40GetHum(), 100);
    ValueIs("1602", "055");
    EXPECT_EQ(RMK40GetHum(), 55);
    // Voltages are limited to 255. The ids follow the index: phase 0 is 1620, phase 2 is 1622.
    ValueIs("1620", "300");
    EXPECT_EQ(RMK40GetPhase(0), 255);
    ValueIs("1622", "231");
    EXPECT_EQ(RMK40GetPhase(2), 231);
    EXPECT_EQ(RMK40GetPhase(3), 0);
    // An unanswered query gives 0, the same number as a real 32 °F, so callers cannot tell the two
    // apart by the value.
    device.values.erase("1603");
    EXPECT_EQ(RMK40GetTemp(), 0);
}

TEST_F(Exports, AlarmListCompaction)
{
    Connect();
    // Commas are dropped and an empty field between two commas becomes X, so "0,,,0" gives "0XX0".
    // A comma at the very start or end adds no mark.
    const std::pair<const char*, const char*> lists[] = {
        {"0,0,1,0,0,0,0,0,0,0,0,0,0,,0", "0010000000000X0"},
        {",0,0", "00"},
        {"0,,,0", "0XX0"},
        {"0,0,", "00"},
    };
    for (const auto& [list, status] : lists) {
        ValueIs("GR20", list);
        EXPECT_STREQ(RMK40GetAlarms(), status) << list;
    }
    // The three digits after the command count what follows them, here the id and four closing
    // digits, 8 in all. Those four are the hexadecimal sum of all characters before them: 633 is
    // 0279.
    EXPECT_EQ(LastFrame(), ">01G008GR200279");
}

TEST_F(Exports, UnansweredAlarmQueryKeepsTheNotInUseMarks)
{
    Connect();
    ValueIs("GR20", "0,0,0,,0,0,0,0,0,0,0,0,0,0,0");  // phase 2 not in use
    EXPECT_STREQ(RMK40GetAlarms(), "000X00000000000");
    device.values.erase("GR20");
    // The failed query returns an empty text but does not wipe the marks of the last answered one,
    // which the voltage and name exports go on using.
    EXPECT_STREQ(RMK40GetAlarms(), "");
    ValueIs("1621", "230");
    EXPECT_EQ(RMK40GetPhase(1), 0);  // still marked "X"
    EXPECT_STREQ(RMK40PhaseName(1, ""), "Phase 2 nicht verwendet");
}

TEST_F(Exports, AlarmListLongerThanTheStatusBufferIsCut)
{
    Connect();
    ValueIs("GR20", std::string(45, '1'));
    // A status text holds at most 31 characters; the rest of the list is dropped.
    EXPECT_EQ(std::string(RMK40GetAlarms()), std::string(31, '1'));
}

// A level is sent as a fixed value in Fahrenheit or percent, and reading translates the value
// back. Fan level 2 is sent as 095, which is 35 °C, and -1 as 077, which is 25 °C.
TEST_F(Exports, Thresholds)
{
    Connect();
    EXPECT_EQ(RMK40TempFan(2), 2);
    EXPECT_EQ(LastFrame(), ">01X011101109502EA");
    EXPECT_EQ(RMK40TempFan(-1), -1);
    EXPECT_EQ(LastFrame().substr(11, 3), "077");
    EXPECT_EQ(RMK40TempAlarm(3), 3);
    EXPECT_EQ(LastFrame().substr(7, 7), "2404122");
    EXPECT_EQ(RMK40HumAlarm(1), 1);
    EXPECT_EQ(LastFrame().substr(7, 7), "2402095");

    // Called with 9, each export asks the device and looks for the level that has this value. A
    // value that belongs to no level, such as 080 for the fan, gives 9 as well.
    const struct {
        int32_t(RMK40_CALL* exportFn)(int32_t);
        const char* id;
        const char* value;
        int32_t level;
    } readBacks[] = {
        {RMK40TempFan, "1011", "086", 1},  {RMK40TempFan, "1011", "080", 9}, {RMK40TempAlarm, "2404", "113", 2},
        {RMK40HumAlarm, "2402", "090", 0}, {RMK40HumAlarm, "2402", "9", 9},
    };
    for (const auto& r : readBacks) {
        ValueIs(r.id, r.value);
        EXPECT_EQ(r.exportFn(9), r.level) << r.id << " " << r.value;
        // A G frame shows that reading a level back writes nothing to the device.
        EXPECT_EQ(LastFrame()[3], 'G');
    }
    ValueIs("2402", "095");
    EXPECT_EQ(RMK40HumAlarm(2), 1);  // 2 already reads back
    ValueIs("1011", "104");
    EXPECT_EQ(RMK40TempFan(4), 3);

    device.refuseWrites = true;
    // An unacknowledged write gives 9 instead of the requested level.
    EXPECT_EQ(RMK40TempFan(1), 9);
}

TEST_F(Exports, OutputsToggleOnlyWhenAcknowledged)
{
    Connect();
    const bool fanBefore = Driver().FanOn;
    // The sequence below counts on an output that is off, because the first toggle has to send 1.
    ASSERT_FALSE(fanBefore);
    EXPECT_TRUE(RMK40SetFanStatus());
    EXPECT_EQ(LastFrame().substr(7, 5), "22011");
    EXPECT_FALSE(RMK40SetFanStatus());
    EXPECT_EQ(LastFrame().substr(7, 5), "22010");
    device.refuseWrites = true;
    EXPECT_FALSE(RMK40SetFanStatus());  // sends "1" and fails
    EXPECT_EQ(LastFrame().substr(7, 5), "22011");
    device.refuseWrites = false;
    EXPECT_TRUE(RMK40SetFanStatus());  // sends "1" again
    EXPECT_EQ(LastFrame().substr(7, 5), "22011");

    // The remembered state survives a new connection.
    EXPECT_TRUE(RMK40SetSecAlarm());
    RMK40Close();
    Connect();
    // The alarm output was switched on before the port was closed, so this toggle has to send 0.
    EXPECT_FALSE(RMK40SetSecAlarm());
    EXPECT_EQ(LastFrame().substr(7, 5), "22020");
    EXPECT_TRUE(RMK40SetDig1Alarm());
    EXPECT_EQ(LastFrame().substr(7, 5), "22031");

    // The Get exports ask the device and ignore the remembered state: the third output was just
    // switched on, yet without an answer it reads as false.
    ValueIs("1801", "1");
    ValueIs("1802", "0");
    EXPECT_TRUE(RMK40GetFanStatus());
    EXPECT_FALSE(RMK40GetSecAlarm());
    EXPECT_FALSE(RMK40GetDig1Alarm());  // no answer
}

TEST_F(Exports, NamesWrittenAndRead)
{
    Connect();
    const char* name = "Phase 1";
    EXPECT_EQ(RMK40PhaseName(0, name), name);  // the caller's own text
    EXPECT_EQ(LastFrame(), ">01X0171201\"Phase 1\"04D9");

    // The device sends names in quotes, and the export returns them without.
    ValueIs("1214", "\"T\xfcr vorne\"");
    EXPECT_STREQ(RMK40DoorName(""), "T\xfcr vorne");
    ValueIs("1213", "\"\"");
    EXPECT_STREQ(RMK40SecName(""), "");

    device.refuseWrites = true;
    EXPECT_STREQ(RMK40DigitalName(0, "Containert\xfcr"), "");
    device.refuseWrites = false;

    // With 46 characters the frame is 63 long: 11 up to the end of the id, 48 for the name in its
    // quotes and 4 for the sum. One character more is refused before anything is sent.
    const std::string longest(46, 'n');
    EXPECT_STREQ(RMK40MainName(0, longest.c_str()), longest.c_str());
    EXPECT_EQ(LastFrame().size(), 63u);
    const size_t framesBefore = device.frames.size();
    const std::string tooLong(47, 'n');
    EXPECT_STREQ(RMK40MainName(0, tooLong.c_str()), "");
    EXPECT_EQ(device.frames.size(), framesBefore);  // nothing sent
}

TEST_F(Exports, NotInUseTextsAndIndexes)
{
    Connect();
    ValueIs("GR20", ",0,0,0,0,,0,0,,0,0,0,0,0,,0");  // positions 4, 7 and 13 unused
    // The first comma adds no mark, so the X stand at 4, 7 and 13. Position 4 belongs to phase
    // index 2, as position 3 belongs to index 1.
    ASSERT_STREQ(RMK40GetAlarms(), "0000X00X00000X0");
    const size_t framesBefore = device.frames.size();
    EXPECT_STREQ(RMK40PhaseName(2, ""), "Phase 3 nicht verwendet");
    EXPECT_STREQ(RMK40BatteryName(1, ""), "Battery nicht verwendet");
    EXPECT_STREQ(RMK40BatteryName(5, ""), "Battery nicht verwendet");
    EXPECT_STREQ(RMK40DigitalName(2, ""), "Digital 3 nicht verwendet");
    // A name marked as not in use is answered from the marks alone, without asking the device.
    EXPECT_EQ(device.frames.size(), framesBefore);

    ValueIs("1207", "\"USV 2 Netz\"");
    EXPECT_STREQ(RMK40MainName(7, ""), "USV 2 Netz");
    EXPECT_EQ(LastFrame().substr(7, 4), "1207");
    ValueIs("1214", "\"T\xfcr\"");
    EXPECT_STREQ(RMK40DoorName(""), "T\xfcr");
    // Indexes out of range give an empty text, not the one for names that are not in use.
    EXPECT_STREQ(RMK40PhaseName(3, ""), "");
    EXPECT_STREQ(RMK40DigitalName(-1, ""), "");

    // A write does not look at the marks.
    EXPECT_STREQ(RMK40PhaseName(2, "L3"), "L3");

    // Without a port the marks still answer, and nothing else does.
    RMK40Close();
    EXPECT_STREQ(RMK40PhaseName(2, ""), "Phase 3 nicht verwendet");
    EXPECT_EQ(RMK40GetPhase(2), 0);
    EXPECT_STREQ(RMK40PhaseName(0, ""), "");
}

}  // namespace
}  // namespace rmk40::test
