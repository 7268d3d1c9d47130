// The main window watching a scripted cabinet: what it asks, and what it
// shows of the answers.

#include "MainWindowHarness.h"

#include "app/setup/PNames.h"
#include "components/sled.h"
#include "tests/support/FakeDevice.h"

#include <QAccessible>
#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include <atomic>
#include <future>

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

// A write the device holds, as rmk40d holds a tracked one until the cabinet
// took it: the window goes on meanwhile, and the bar shows its new step as
// not yet taken until the device answers. A test that would hang on a
// window waiting for the write ends after the gate's own deadline instead.
class HeldWrite : public FakeCabinet {
protected:
    void SetUp() override
    {
        FakeCabinet::SetUp();
        h_.Tick();  // the bar stands at the device's step, 35 °C
        ASSERT_EQ(h_.Text("TFan"), "35°C");
        fake_.TakeRequests();
        fake_.beforeWrite = [this] {
            entered_ = true;
            released_.wait_for(std::chrono::seconds(20));
            passed_ = true;
        };
    }
    void TearDown() override
    {
        Release();
        EXPECT_TRUE(h_.WaitForWrites());
    }
    void Release()
    {
        if (!releasedOnce_.exchange(true))
            release_.set_value();
    }
    // The operator steps the fan bar up, towards the top: 40 °C.
    void StepFanBarUp()
    {
        QSlider* bar = h_.Child<QSlider>("FanBar");
        bar->setFocus();
        QTest::keyClick(bar, Qt::Key_Up);
    }
    QString BarName()
    {
        return QAccessible::queryAccessibleInterface(h_.Child<QSlider>("FanBar"))->text(QAccessible::Name);
    }

    std::promise<void> release_;
    std::shared_future<void> released_ {release_.get_future().share()};
    std::atomic<bool> releasedOnce_ {false};
    std::atomic<bool> entered_ {false};
    std::atomic<bool> passed_ {false};
};

TEST_F(HeldWrite, TheWindowGoesOnAndTheBarShowsItsStepPendingUntilTheDeviceTakesIt)
{
    StepFanBarUp();
    EXPECT_EQ(h_.window->Settings().TempFan, 3);
    ASSERT_TRUE(WaitWithEvents([this] { return entered_.load(); }));
    EXPECT_EQ(h_.Text("TFan"), "40°C\u2026") << "the step asked for, marked as not yet taken";
    EXPECT_EQ(h_.Child<QLabel>("TFan")->toolTip(), "wird gesetzt \u2026");
    EXPECT_TRUE(BarName().contains("40°C") && BarName().endsWith(", wird gesetzt")) << BarName().toStdString();

    // Meanwhile a timer fires, the next tick waits for the device instead of
    // the window, and another control takes its click.
    bool fired = false;
    QTimer::singleShot(10, [&fired] { fired = true; });
    EXPECT_TRUE(WaitWithEvents([&fired] { return fired; }));
    h_.Tick();
    h_.window->SecSet();
    QAction* security = h_.Child<QAction>("SecSetM");
    EXPECT_EQ(security->text(), "Sicherheitsalarm EIN (wird geschaltet \u2026)");
    EXPECT_FALSE(security->isEnabled());
    EXPECT_FALSE(passed_) << "all of it while the write was held";
    EXPECT_TRUE(h_.window->WritesPending());

    Release();
    ASSERT_TRUE(h_.WaitForWrites());
    EXPECT_EQ(h_.Text("TFan"), "40°C");
    EXPECT_TRUE(h_.Child<QLabel>("TFan")->toolTip().isEmpty());
    EXPECT_FALSE(BarName().contains("wird gesetzt")) << BarName().toStdString();
    EXPECT_EQ(h_.Child<QSlider>("FanBar")->value(), 0);
    EXPECT_EQ(security->text(), "Sicherheitsalarm AUTO");
    EXPECT_TRUE(security->isChecked());
    EXPECT_TRUE(security->isEnabled());
    const std::vector<std::string> requests = fake_.TakeRequests();
    ASSERT_GE(requests.size(), 3u);
    EXPECT_EQ(requests[0], "SetThreshold 0 3");
    EXPECT_EQ(requests[1], "Toggle 1");
    EXPECT_EQ(requests[2], "Status") << "the held tick runs once the writes are done";
}

TEST_F(HeldWrite, AStepTheDeviceDidNotTakeGoesBackWithAMessage)
{
    fake_.acknowledges = false;
    Release();
    StepFanBarUp();
    ASSERT_TRUE(h_.WaitForWrites());
    EXPECT_EQ(h_.Text("TFan"), "35°C");
    EXPECT_EQ(h_.Child<QSlider>("FanBar")->value(), 1);
    EXPECT_FALSE(BarName().contains("wird gesetzt")) << BarName().toStdString();
    EXPECT_EQ(h_.Status(), "Lüfterschwellwert 40°C nicht gesetzt: die RMK40 hat den Befehl nicht bestätigt");

    h_.window->SecSet();
    ASSERT_TRUE(h_.WaitForWrites());
    EXPECT_EQ(h_.Child<QAction>("SecSetM")->text(), "Sicherheitsalarm EIN");
    EXPECT_EQ(h_.Status(), "Sicherheitsalarm nicht geschaltet: die RMK40 hat den Befehl nicht bestätigt");
}

// The names dialog stays open while the device takes its names, saying so,
// and closes with what the device answered; the window goes on meanwhile.
TEST_F(HeldWrite, TheNamesDialogShowsItsNamesBeingSetUntilTheDeviceTookThem)
{
    bool heldWhileOpen = false;
    WhenModal([&](QWidget* dialog) {
        FindControl<QLineEdit>(*dialog, "D1Name")->setText(QStringLiteral("Brandmelder Süd"));
        auto* set = FindControl<QPushButton>(*dialog, "NameSet");
        QTest::mouseClick(set, Qt::LeftButton);
        EXPECT_TRUE(WaitWithEvents([this] { return entered_.load(); }));
        bool fired = false;
        QTimer::singleShot(10, [&fired] { fired = true; });
        EXPECT_TRUE(WaitWithEvents([&fired] { return fired; }));
        EXPECT_EQ(set->text(), "wird gesetzt \u2026");
        EXPECT_FALSE(set->isEnabled());
        EXPECT_TRUE(FindControl<QLineEdit>(*dialog, "D1Name")->isReadOnly());
        EXPECT_TRUE(dialog->isVisible());
        heldWhileOpen = !passed_;
        Release();
    });
    h_.window->MName();
    EXPECT_TRUE(heldWhileOpen);
    EXPECT_EQ(h_.Text("ATD1"), QString::fromUtf8("Brandmelder Süd"));
    EXPECT_EQ(fake_.names[NamedInput::Digital1],
              "Brandmelder S\xfc"
              "d");
    EXPECT_EQ(h_.window->NamesDialog().findChild<QPushButton*>("NameSet")->text(), "&Setzen");
}

TEST_F(HeldWrite, TheLimitsDialogShowsItsStepsBeingSetUntilTheDeviceTookThem)
{
    bool heldWhileOpen = false;
    WhenModal([&](QWidget* dialog) {
        FindControl<QComboBox>(*dialog, "FanComboBox")->setCurrentIndex(3);  // "40°C"
        auto* set = FindControl<QPushButton>(*dialog, "SetBorder");
        QTest::mouseClick(set, Qt::LeftButton);
        EXPECT_TRUE(WaitWithEvents([this] { return entered_.load(); }));
        EXPECT_EQ(set->text(), "wird gesetzt \u2026");
        EXPECT_FALSE(set->isEnabled());
        EXPECT_TRUE(dialog->isVisible());
        heldWhileOpen = !passed_;
        Release();
    });
    h_.window->MBorder();
    EXPECT_TRUE(heldWhileOpen);
    EXPECT_EQ(h_.window->Settings().TempFan, 3);
    EXPECT_EQ(fake_.thresholds[Threshold::Fan], 3);
}

}  // namespace
}  // namespace rmk40::test
