// The exports end to end against the simulated device on a real
// pseudo-terminal, paced at the real line speed.

#include "driver/FrameProtocol.h"
#include "driver/PosixPort.h"
#include "driver/include/rmk40.h"
#include "sim/PtyServer.h"
#include "tests/support/SimulatorFixture.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <thread>

namespace rmk40::test {
namespace {

using rmk40sim::PtyServer;
using rmk40sim::PtyServerOptions;

// A steady simulator named as COM1.
std::unique_ptr<PtyServer> SimulatorAt(int baud = 2400, const char* firmware = "2.1")
{
    PtyServerOptions options = SteadySimulator();
    options.baud = baud;
    options.firmware = firmware;
    return StartSimulator(options);
}

TEST(SpeedNegotiation, FindsTheDeviceAtEverySpeed)
{
    struct Case {
        int deviceBaud;
        const char* firmware;
        int endBaud;
    };
    const Case cases[] = {
        {2400, "2.1", 9600}, {2400, "1.0", 4800}, {4800, "1.0", 4800}, {9600, "2.1", 9600}, {19200, "2.1", 19200},
    };
    for (const Case& c : cases) {
        auto sim = SimulatorAt(c.deviceBaud, c.firmware);
        ASSERT_TRUE(sim);
        EXPECT_TRUE(RMK40Init(0)) << c.deviceBaud << " " << c.firmware;
        EXPECT_EQ(Driver().Baud, c.endBaud);
        EXPECT_EQ(Dump(*sim)["speed"], std::to_string(c.endBaud));
        EXPECT_STREQ(RMK40GetSoftVer(), c.firmware);  // and the connection works there
        RMK40Close();
    }
}

TEST(SpeedNegotiation, SilentDeviceGivesUpAtTheLastSpeed)
{
    auto sim = SimulatorAt();
    ASSERT_TRUE(sim);
    sim->command("fault silence on");
    EXPECT_FALSE(RMK40Init(0));
    EXPECT_EQ(Driver().Baud, 19200);
    EXPECT_GT(Driver().PortHandle, 0);
    RMK40Close();
}

// One connection at 9600 for the queries, settings and names.
class Connected : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        sim = SimulatorAt().release();
        ASSERT_NE(sim, nullptr);
        ASSERT_TRUE(RMK40Init(0));
    }
    static void TearDownTestSuite()
    {
        RMK40Close();
        delete sim;
        sim = nullptr;
    }
    void SetUp() override { sim->command("fault clear"); }

    // A late reply occupies the line until it is through: wait until the
    // simulator has sent its last character and the port's input has stood
    // still for a while (the terminal hands characters on in its own time).
    static void LetLateRepliesPass()
    {
        using namespace std::chrono_literals;
        EXPECT_TRUE(WaitFor([] { return !sim->sending(); })) << "the simulator is still sending";
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        int32_t last = -1;
        auto since = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() < deadline) {
            const int32_t waiting = Driver().Port->BytesWaiting(Driver().PortHandle);
            if (waiting != last) {
                last = waiting;
                since = std::chrono::steady_clock::now();
            } else if (std::chrono::steady_clock::now() - since >= 200ms) {
                return;
            }
            std::this_thread::sleep_for(5ms);
        }
    }

    static std::string Dumped(const std::string& key) { return Dump(*sim)[key]; }

    static PtyServer* sim;
};

PtyServer* Connected::sim = nullptr;

TEST_F(Connected, ExclusiveAccess)
{
    PosixPort other;
    EXPECT_FALSE(other.PortAvailable(0));
    EXPECT_EQ(other.OpenPort(0, 128, 128), -1);
}

TEST_F(Connected, IdentityAndReadings)
{
    EXPECT_STREQ(RMK40GetModel(), "RMK40");
    EXPECT_STREQ(RMK40GetManufact(), "Talvorn");
    EXPECT_STREQ(RMK40GetSerIdent(), "RMK40-0815-4711");

    const std::pair<const char*, int32_t> temperatures[]
        = {{"temp 77F", 25}, {"temp 104F", 40}, {"temp 0F", -18}, {"temp 999F", 200}};
    for (const auto& [command, celsius] : temperatures) {
        sim->command(command);
        EXPECT_EQ(RMK40GetTemp(), celsius) << command;
    }
    sim->command("temp 25C");
    sim->command("hum 57");
    EXPECT_EQ(RMK40GetHum(), 57);
    sim->command("phases 231 229 300");
    sim->command("used phase3");
    RMK40GetAlarms();
    EXPECT_EQ(RMK40GetPhase(0), 231);
    EXPECT_EQ(RMK40GetPhase(1), 229);
    EXPECT_EQ(RMK40GetPhase(2), 255);
    sim->command("unused phase3");
    EXPECT_STREQ(RMK40GetAlarms(), "0000X0000000000");
    EXPECT_EQ(RMK40GetPhase(2), 0);
    EXPECT_STREQ(RMK40PhaseName(2, ""), "Phase 3 nicht verwendet");
}

TEST_F(Connected, AlarmStatusFollowsTheDevice)
{
    sim->command("temp 25C");
    sim->command("hum 40");
    sim->command("raise humidity");
    sim->command("input digital2 on");
    EXPECT_STREQ(RMK40GetAlarms(), "1000X0000000100");
    sim->command("clear humidity");
    sim->command("input digital2 off");
    EXPECT_STREQ(RMK40GetAlarms(), "0000X0000000000");
}

TEST_F(Connected, ThresholdsAndOutputs)
{
    EXPECT_EQ(RMK40TempFan(2), 2);
    EXPECT_EQ(Dumped("threshold.1011"), "095");
    EXPECT_EQ(RMK40TempFan(9), 2);
    EXPECT_EQ(RMK40TempAlarm(-1), -1);
    EXPECT_EQ(Dumped("threshold.2404"), "095");
    EXPECT_EQ(RMK40HumAlarm(1), 1);
    EXPECT_EQ(RMK40HumAlarm(9), 1);
    sim->command("threshold 1011 080");
    EXPECT_EQ(RMK40TempFan(9), 9);

    sim->command("temp 20C");
    sim->command("threshold 1011 104");
    EXPECT_FALSE(RMK40GetFanStatus());
    const bool forced = RMK40SetFanStatus();
    EXPECT_EQ(Dumped("forced.fan"), forced ? "on" : "off");
    EXPECT_EQ(RMK40GetFanStatus(), forced);
    EXPECT_NE(RMK40SetFanStatus(), forced);
    EXPECT_EQ(RMK40GetFanStatus(), !forced);
}

TEST_F(Connected, NamesTravelInWindows1252)
{
    const char* name = "Containert\xfcr";
    EXPECT_EQ(RMK40DigitalName(2, name), name);
    EXPECT_STREQ(RMK40DigitalName(2, ""), name);
    EXPECT_EQ(RMK40DoorName("Front-T\xfcrkontakt"), std::string("Front-T\xfcrkontakt"));
    EXPECT_STREQ(RMK40DoorName(""), "Front-T\xfcrkontakt");
    // The device refuses names of inputs it does not have.
    EXPECT_STREQ(RMK40PhaseName(2, "L3"), "");
    const std::string longest(46, 'N');
    EXPECT_STREQ(RMK40MainName(1, longest.c_str()), longest.c_str());
    EXPECT_EQ(std::string(RMK40MainName(1, "")), longest);
}

TEST_F(Connected, DamagedRepliesGiveTheFailureResult)
{
    sim->command("hum 44");
    const char* faults[]
        = {"fault drop 1", "fault garbage 8 instead", "fault short 3", "fault badlength", "fault slow 400"};
    for (const char* fault : faults) {
        sim->command(fault);
        EXPECT_EQ(RMK40GetHum(), 0) << fault;
        LetLateRepliesPass();
        EXPECT_EQ(RMK40GetHum(), 44) << "after " << fault;  // late input is discarded
    }
    sim->command("fault garbage 8 before");
    EXPECT_EQ(RMK40GetHum(), 0);  // garbage before the reply shifts its fields
    LetLateRepliesPass();
    sim->command("fault split 7 2");
    EXPECT_EQ(RMK40GetHum(), 44);  // a short pause inside the reply is waited out
    sim->command("fault split 7 300");
    EXPECT_EQ(RMK40GetHum(), 0);
    LetLateRepliesPass();
    // A character trailing the acknowledgement arrives after it was taken
    // (the pause makes sure of that on a busy machine, where the driver may
    // look late); the next exchange, once it has arrived, throws it away.
    sim->command("fault extra 1");
    sim->command("fault split 4 200");
    EXPECT_EQ(RMK40TempFan(1), 1);
    LetLateRepliesPass();
    EXPECT_EQ(RMK40TempFan(9), 1);
}

// A reply whose frame is right but whose value was hit on the way passes
// every check of the frame: the library hands the value on as it came (its
// digits are not checked), and the next reading is whole again.
TEST_F(Connected, AWellFramedDamagedValueIsPassedOn)
{
    sim->command("hum 44");
    sim->command("fault damaged #");
    EXPECT_EQ(RMK40GetHum(), 10 * ('#' - '0') + 4);  // "0#4"
    EXPECT_EQ(RMK40GetHum(), 44);
    sim->command("fault damaged #");
    EXPECT_STREQ(RMK40GetManufact(), "Tal#orn");
    EXPECT_STREQ(RMK40GetManufact(), "Talvorn");
}

TEST(DeviceGone, HangUpIsSeenAtOnceAndTheSameLinkIsFoundAgain)
{
    // RMK40_COM1 names a link that the test re-points, as a by-id name of a
    // USB adapter that was pulled and plugged in again.
    const TemporaryDirectory directory;
    const std::string link = directory.File("com1");
    PtyServerOptions options = SteadySimulator();
    options.baud = 9600;
    options.linkPath = link;
    auto sim = std::make_unique<PtyServer>(options);
    ASSERT_TRUE(sim->start());
    ::setenv("RMK40_COM1", link.c_str(), 1);
    ASSERT_TRUE(RMK40Init(0));
    ASSERT_STREQ(RMK40GetSoftVer(), "2.1");

    sim.reset();  // the device and its line vanish
    EXPECT_EQ(RMK40GetHum(), 0);
    EXPECT_TRUE(PortGone());
    EXPECT_STREQ(RMK40GetAlarms(), "");

    sim = std::make_unique<PtyServer>(options);
    ASSERT_TRUE(sim->start());
    RMK40Close();
    EXPECT_FALSE(PortGone());
    ASSERT_TRUE(RMK40Init(0));
    EXPECT_STREQ(RMK40GetSoftVer(), "2.1");
    RMK40Close();
    sim.reset();
}

TEST(LongRequests, FullLengthNameIsAcknowledgedAt2400)
{
    // At 2400 baud a 63-character frame takes 262 ms on the line, longer
    // than 50 polls of 4 ms: the wait has to allow for the request itself.
    auto sim = SimulatorAt(2400);
    ASSERT_TRUE(sim);
    PosixPort port;
    DriverState s;
    s.Port = &port;
    s.PortHandle = port.OpenPort(0, 128, 128);
    ASSERT_TRUE(port.ConfigurePort(s.PortHandle, 2400));
    s.Baud = 2400;
    const std::string name(46, 'x');
    ASSERT_TRUE(BuildRequest(s, 'X', "1201", QuoteText(s, name.c_str())));
    ASSERT_EQ(s.RequestLength, 63);
    DiscardInput(s);
    SendRequest(s);
    EXPECT_TRUE(WaitAck(s));
    EXPECT_EQ(Dump(*sim)["name.1201"], name);

    ASSERT_TRUE(BuildRequest(s, 'G', "GR20", ""));
    DiscardInput(s);
    SendRequest(s);
    EXPECT_STREQ(ReadValue(s), "0,0,0,0,,0,0,0,0,0,0,0,0,0,0");
    port.ClosePort(s.PortHandle);
}

}  // namespace
}  // namespace rmk40::test
