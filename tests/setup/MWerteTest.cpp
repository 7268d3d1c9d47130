// The limits dialog: the stored and the device's steps, typed text, storing,
// aborting, and a device that does not acknowledge.

#include "DialogControls.h"
#include "tests/support/ModalDialogs.h"
#include "tests/support/SimulatorFixture.h"

#include "app/settings/MonitorSettings.h"
#include "app/setup/MWerte.h"
#include "cabinet/DemoDevice.h"
#include "cabinet/LibraryDevice.h"

#include <gtest/gtest.h>

#include <array>

namespace rmk40::test {
namespace {

// The base class decides what the dialog talks to: plain ::testing::Test for the demo device,
// SimulatorFixture for the real driver. The demo device is handed the cycle, the names and
// pointers to the three stored steps, so settings and cycle must be declared before demo.
template <typename Base>
class LimitsDialog : public Base {
protected:
    // The order is fan, temperature alarm, humidity alarm, and the expected arrays in the tests
    // follow it.
    std::array<int, 3> Stored() const { return {settings.TempFan, settings.TempAlarm, settings.HumAlarm}; }

    MonitorSettings settings;
    LibraryDevice device;
    std::int32_t cycle = 40;
    DemoDevice demo {cycle, settings.Names, {&settings.TempFan, &settings.TempAlarm, &settings.HumAlarm}};
    TWerte form {settings};
};

using DemoLimits = LimitsDialog<::testing::Test>;
class DeviceLimits : public LimitsDialog<SimulatorFixture> {
protected:
    // The dialog's own device, on the simulator as COM1.
    void SetUp() override
    {
        // The simulator has to be up before the device can be opened on it.
        SimulatorFixture::SetUp();
        ASSERT_TRUE(this->device.Open(0)) << this->device.Reason();
    }
};

// The texts a list shows: its items, and its current text.
QStringList Items(const QComboBox& list)
{
    QStringList items;
    for (int i = 0; i < list.count(); ++i)
        items.append(list.itemText(i));
    return items;
}

// Clears the shown step first, so the typed text replaces it instead of being added to it.
void TypeInto(QComboBox& list, const QString& text)
{
    list.lineEdit()->clear();
    Type(*list.lineEdit(), text);
}

TEST_F(DemoLimits, ListsShowTheirStepsAndTheStoredOnes)
{
    struct Case {
        std::array<int, 3> stored;
        std::array<const char*, 3> shown;  // "" for no selection
    };
    // The stored values are indexes into the lists. {3, 2, 1} picks the fourth fan step, 40°C, the
    // third alarm step, 45°C, and the second humidity step, 95%. In the last case 7 and 2 lie past
    // the ends of lists with four and two items, and −1 lies before the start. The same form is
    // shown for all cases, so this one must also drop the selection left by the case before it.
    const Case cases[] = {
        {{0, 0, 0}, {"25°C", "35°C", "90%"}},
        {{3, 2, 1}, {"40°C", "45°C", "95%"}},
        {{7, -1, 2}, {"", "", ""}},  // indexes outside their lists select nothing
    };
    for (const Case& c : cases) {
        settings.TempFan = c.stored[0];
        settings.TempAlarm = c.stored[1];
        settings.HumAlarm = c.stored[2];
        WhileModal steps(form, [&] {
            EXPECT_EQ(Items(List(form, "FanComboBox")), QStringList({"25°C", "30°C", "35°C", "40°C"}));
            EXPECT_EQ(Items(List(form, "TAlarmComboBox")), QStringList({"35°C", "40°C", "45°C", "50°C"}));
            EXPECT_EQ(Items(List(form, "HumComboBox")), QStringList({"90%", "95%"}));
            const char* lists[] = {"FanComboBox", "TAlarmComboBox", "HumComboBox"};
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(List(form, lists[i]).currentText(), QString::fromUtf8(c.shown[i])) << lists[i];
            EXPECT_EQ(form.focusWidget(), &List(form, "FanComboBox"));
            Click(form, "Cancel");
        });
        EXPECT_FALSE(form.ShowLimits(demo));
        // Expectations inside the steps count for nothing if the steps never ran, hence this check
        // after the dialog returns.
        EXPECT_TRUE(steps.Ran());
    }
}

TEST_F(DemoLimits, SetzenStoresTheChosenStepsAndMinusOneForTypedText)
{
    // The humidity list is not touched below, so its stored index 1 must come through the storing
    // unchanged.
    settings.HumAlarm = 1;
    WhileModal steps(form, [&] {
        List(form, "FanComboBox").setCurrentIndex(3);  // "40°C"
        // 42°C lies between the steps 40°C and 45°C and matches no item, so the stored index
        // becomes −1.
        TypeInto(List(form, "TAlarmComboBox"), QStringLiteral("42°C"));
        Click(form, "SetBorder");
    });
    EXPECT_TRUE(form.ShowLimits(demo));
    EXPECT_TRUE(steps.Ran());
    EXPECT_EQ(Stored(), (std::array<int, 3> {3, -1, 1}));
}

TEST_F(DemoLimits, AbortLeavesTheSettings)
{
    settings.TempFan = 1;
    settings.TempAlarm = 2;
    // Both ways out run against the same form and settings. HumAlarm was never set here and stays
    // at its initial 0, which is the third value expected below.
    for (const AbortBy by : {AbortBy::Button, AbortBy::Escape}) {
        WhileModal steps(form, [&] {
            List(form, "FanComboBox").setCurrentIndex(3);
            TypeInto(List(form, "HumComboBox"), QStringLiteral("99%"));
            Abort(form, "Cancel", by);
        });
        EXPECT_FALSE(form.ShowLimits(demo)) << NameOf(by);
        EXPECT_TRUE(steps.Ran());
        EXPECT_EQ(Stored(), (std::array<int, 3> {1, 2, 0})) << NameOf(by);
    }
}

TEST_F(DeviceLimits, ShowsTheDevicesStepsAndAbortChangesNothing)
{
    // Temperature thresholds are three digits in °F: 095 is (95 − 32) · 5/9 = 35 °C, while 080 is
    // about 26.7 °C and matches no step. The humidity threshold is a plain percentage.
    Sim("threshold 1011 095");  // fan 35 °C
    Sim("threshold 2404 080");  // no step: nothing selected
    Sim("threshold 2402 095");  // 95 %
    WhileModal steps(form, [&] {
        EXPECT_EQ(List(form, "FanComboBox").currentText(), QStringLiteral("35°C"));
        EXPECT_EQ(List(form, "TAlarmComboBox").currentIndex(), -1);
        EXPECT_EQ(List(form, "TAlarmComboBox").currentText(), QString());
        EXPECT_EQ(List(form, "HumComboBox").currentText(), QStringLiteral("95%"));
        List(form, "FanComboBox").setCurrentIndex(0);
        List(form, "TAlarmComboBox").setCurrentIndex(3);
        Click(form, "Cancel");
    });
    EXPECT_FALSE(form.ShowLimits(device));
    EXPECT_TRUE(steps.Ran());
    // The lists showed the device's steps, yet the stored ones keep their initial zeros: reading
    // the device does not write to the settings.
    EXPECT_EQ(Stored(), (std::array<int, 3> {0, 0, 0}));
    EXPECT_EQ(Dumped("threshold.1011"), "095");
    EXPECT_EQ(Dumped("threshold.2404"), "080");
    EXPECT_EQ(Dumped("threshold.2402"), "095");
}

// A start value of 095 makes the effect of −1 visible: typed text still changes the device's
// threshold, to 077, which is 25 °C. Alarm index 2 goes out as 113, which is 45 °C, and humidity
// index 1 as 095 percent.
TEST_F(DeviceLimits, SetzenSendsTheStepsAndTypedTextAsMinusOne)
{
    Sim("threshold 1011 095");
    WhileModal steps(form, [&] {
        TypeInto(List(form, "FanComboBox"), QStringLiteral("33°C"));
        List(form, "TAlarmComboBox").setCurrentIndex(2);  // 45 °C
        List(form, "HumComboBox").setCurrentIndex(1);     // 95 %
        Click(form, "SetBorder");
    });
    EXPECT_TRUE(form.ShowLimits(device));
    EXPECT_TRUE(steps.Ran());
    EXPECT_EQ(Stored(), (std::array<int, 3> {-1, 2, 1}));
    EXPECT_EQ(Dumped("threshold.1011"), "077");  // the driver takes −1 as the lowest step
    EXPECT_EQ(Dumped("threshold.2404"), "113");
    EXPECT_EQ(Dumped("threshold.2402"), "095");
    // The settings and the list keep −1 for the typed text, although the device now holds its
    // lowest step.
    EXPECT_EQ(List(form, "FanComboBox").currentIndex(), -1);
    EXPECT_EQ(List(form, "TAlarmComboBox").currentText(), QStringLiteral("45°C"));
}

TEST_F(DeviceLimits, UnacknowledgedStepsLeaveNoSelection)
{
    // The start values are valid steps, so the −1 values at the end must come from the failed
    // storing.
    settings.TempFan = 2;
    settings.TempAlarm = 1;
    settings.HumAlarm = 1;
    WhileModal steps(form, [&] {
        // The fault starts inside the dialog, after it has opened, so it hits the storing and not
        // the reading on opening.
        Sim("fault silence on");
        Click(form, "SetBorder");
    });
    // The result tells which button ended the dialog, not whether the device took the steps.
    EXPECT_TRUE(form.ShowLimits(device));
    EXPECT_TRUE(steps.Ran());
    Sim("fault silence off");
    EXPECT_EQ(Stored(), (std::array<int, 3> {-1, -1, -1}));
    for (const char* list : {"FanComboBox", "TAlarmComboBox", "HumComboBox"}) {
        EXPECT_EQ(List(form, list).currentIndex(), -1) << list;
        EXPECT_EQ(List(form, list).currentText(), QString()) << list;
    }
}

// The cabinet hangs up (its cable pulled) while the dialog stores the steps:
// the dialog still comes back, and what the device did not take is shown as
// unknown, as for a device that does not answer.
TEST_F(DeviceLimits, AHangUpWhileStoringLeavesNoSelection)
{
    settings.TempFan = 2;
    settings.TempAlarm = 1;
    settings.HumAlarm = 1;
    WhileModal steps(form, [&] {
        // Lets go of the simulator while the dialog is open. No Sim or Dumped call may follow in
        // this test, since nothing is left to answer it.
        sim_.reset();
        Click(form, "SetBorder");
    });
    EXPECT_TRUE(form.ShowLimits(device));
    EXPECT_TRUE(steps.Ran());
    EXPECT_EQ(Stored(), (std::array<int, 3> {-1, -1, -1}));
    for (const char* list : {"FanComboBox", "TAlarmComboBox", "HumComboBox"})
        EXPECT_EQ(List(form, list).currentIndex(), -1) << list;
}

}  // namespace
}  // namespace rmk40::test
