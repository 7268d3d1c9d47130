// The main window watching a scripted cabinet: what it asks, and what it
// shows of the answers.

#include "MainWindowHarness.h"

#include "components/sled.h"
#include "tests/support/FakeDevice.h"

namespace rmk40::test {
namespace {

// The simulator only makes COM1 selectable in the port dialog; every request
// goes to the fake.
class FakeCabinet : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The fake is filled before the start because the names are read then: ATD1 is already
        // right before the first tick.
        fake_.SetStatus("0000X0000000000");
        fake_.names[NamedInput::Digital1] = "Rauchmelder Flur";
        fake_.thresholds[Threshold::Fan] = 2;
        fake_.temperature = 27;
        fake_.humidity = 51;
        fake_.phases = {231, 228, 0};
        // This replaces the harness's window with one that talks to the fake, and it must happen
        // before Start, which works on the window in place.
        h_.window = std::make_unique<TForm1>(
            MonitorPlatform {h_.launcher, h_.beeper, h_.screenSaver, h_.help, h_.clock, h_.notifier}, fake_);
        h_.Start(QStringLiteral("COM1"));
        ASSERT_FALSE(h_.window->State().DemoMode);
        // The start-up requests are dropped, so that a test counts only those of its own ticks.
        fake_.TakeRequests();
    }

    TLED::TLEDEinAusType Led(const char* name) { return h_.Child<TLED>(name)->LEDEinAus(); }

    // Members are destroyed in reverse order, so this one must stay declared above h_, which owns
    // the window.
    FakeDevice fake_;  // outlives the window
    MainWindowHarness h_ {1};
};

TEST_F(FakeCabinet, ATickShowsTheSnapshot)
{
    EXPECT_EQ(h_.Text("ATD1"), "Rauchmelder Flur");
    h_.Tick();
    EXPECT_EQ(fake_.TakeRequests().size(), 13u) << "phase 3 absent: 13 requests";
    EXPECT_EQ(h_.Text("Temp"), "27°C");
    EXPECT_EQ(h_.Text("Humin"), "51%");
    EXPECT_EQ(h_.Text("TFan"), "35°C");
    EXPECT_EQ(h_.Child<QSlider>("FanBar")->value(), 1);
    EXPECT_EQ(h_.Text("Phase1"), "231V");
    // A phase voltage of 0 is shown as absent, not as "0V".
    EXPECT_EQ(h_.Text("Phase3"), "n.a.");
}

TEST_F(FakeCabinet, AnUnansweredStatusKeepsTheStandingAlarm)
{
    // The first character is the humidity alarm and the later 1 is digital input 1: clearing only
    // the first turns LEDHum off below.
    fake_.SetStatus("1000X0000001000");
    h_.Tick();
    ASSERT_EQ(Led("LEDHum"), TLED::Ein);
    ASSERT_EQ(Led("LEDD1"), TLED::Ein);
    const QByteArray log = h_.Log();
    EXPECT_TRUE(log.contains(": Rauchmelder Flur - Alarm !")) << log.toStdString();

    // An empty status stands for no answer, which must not be read as all alarms being over.
    fake_.SetStatus("");
    h_.Tick();
    EXPECT_EQ(Led("LEDHum"), TLED::Ein);
    EXPECT_EQ(h_.Log(), log);
    EXPECT_EQ(h_.beeper.beeps, 2) << "no beep without news";

    fake_.SetStatus("0000X0000001000");
    h_.Tick();
    EXPECT_EQ(Led("LEDHum"), TLED::Aus);
    EXPECT_TRUE(h_.Log().endsWith(": Feuchtigkeit - OK !\r\n")) << h_.Log().toStdString();
}

}  // namespace
}  // namespace rmk40::test
