// The recording set-up dialog: filling from the settings, the click rules,
// Start and Stop, the results, and the interval table.

#include "RecordingTestSupport.h"

#include "app/recording/messLog.h"
#include "cabinet/DemoDevice.h"
#include "tests/support/FakeDevice.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace rmk40::test {
namespace {

struct ChannelNames {
    const char* mess;
    const char* cont;
    const char* border;
    const char* min;
    const char* max;
};
// The spin edits use shorter stems than the boxes (TMin beside TempMess, HMin beside HumMess), so
// the names are listed in full and not put together from a prefix.
constexpr ChannelNames Channels[] = {
    {"TempMess", "TempCont", "TempBorder", "TMin", "TMax"}, {"HumMess", "HumCont", "HumBorder", "HMin", "HMax"},
    {"P1Mess", "P1Cont", "P1Border", "P1Min", "P1Max"},     {"P2Mess", "P2Cont", "P2Border", "P2Min", "P2Max"},
    {"P3Mess", "P3Cont", "P3Border", "P3Min", "P3Max"},
};

// Each test gets fresh settings and a fresh dialog. The dialog works on the fixture's own settings
// object, so tests prepare it before FillRecordingSetup and read it back after a button.
class SetupDialogTest : public ::testing::Test {
protected:
    template <typename T>
    T* Control(const char* name)
    {
        return FindControl<T>(dialog, name);
    }
    // Clicks a button once the dialog's own event loop runs.
    void ClickLater(const char* name)
    {
        // The zero timer is only queued here and fires once an event loop runs, so call this
        // before ShowRecordingSetup, which blocks. With the dialog as context the click is dropped
        // if the dialog is gone first.
        QTimer::singleShot(0, &dialog, [this, name] { Control<QPushButton>(name)->click(); });
    }

    MonitorSettings settings;
    FakeDevice cabinet;
    std::vector<bool> indicator;
    // Declared last because its initialiser uses settings and the callback writes to indicator:
    // both must outlive the dialog. indicator keeps the value of each call in order, so a call too
    // many shows up as well.
    TMessM dialog {settings, [this](bool visible) { indicator.push_back(visible); }};
};

TEST_F(SetupDialogTest, DefaultSettingsOpenWithOneHourAndAllDisabled)
{
    dialog.FillRecordingSetup(cabinet);
    auto* interval = Control<QComboBox>("MessInt");
    EXPECT_EQ(interval->count(), 10);
    EXPECT_EQ(interval->currentIndex(), 6);
    EXPECT_EQ(interval->currentText(), QStringLiteral("1h"));
    for (const ChannelNames& c : Channels) {
        EXPECT_FALSE(Control<QCheckBox>(c.mess)->isChecked()) << c.mess;
        for (const char* name : {c.cont, c.border})
            EXPECT_FALSE(Control<QWidget>(name)->isEnabled()) << name;
        for (const char* name : {c.min, c.max})
            EXPECT_FALSE(Control<QWidget>(name)->isEnabled()) << name;
    }
    EXPECT_FALSE(Control<QPushButton>("Stop")->isEnabled());
    EXPECT_TRUE(Control<QPushButton>("Start")->isDefault());
    EXPECT_EQ(Control<QLabel>("Label12")->text(),
              QStringLiteral("Bei nochmaligen Start wird an den bestehenden Mitschnitt angeh\u00E4ngt."));
    EXPECT_EQ(Control<QCheckBox>("TempMess")->text(), QStringLiteral("Temparatur"));
    EXPECT_EQ(dialog.size(), QSize(507, 347));
}

TEST_F(SetupDialogTest, ClickRulesOfEveryChannel)
{
    dialog.FillRecordingSetup(cabinet);
    for (const ChannelNames& c : Channels) {
        auto* mess = Control<QCheckBox>(c.mess);
        auto* cont = Control<QRadioButton>(c.cont);
        auto* border = Control<QRadioButton>(c.border);
        auto* min = Control<QSpinBox>(c.min);
        auto* max = Control<QSpinBox>(c.max);
        mess->click();
        EXPECT_TRUE(cont->isEnabled() && border->isEnabled()) << c.mess;
        EXPECT_TRUE(cont->isChecked()) << c.mess;
        EXPECT_FALSE(min->isEnabled() || max->isEnabled()) << c.mess;
        border->click();
        EXPECT_TRUE(min->isEnabled() && max->isEnabled()) << c.border;
        EXPECT_FALSE(cont->isChecked()) << c.border;
        cont->click();
        EXPECT_FALSE(min->isEnabled() || max->isEnabled()) << c.cont;
        // Border is chosen again so that the spin edits are enabled when the box is unticked;
        // after the click on cont they are disabled already and the last check would prove nothing
        // about them.
        border->click();
        mess->click();  // untick
        EXPECT_FALSE(cont->isEnabled() || border->isEnabled() || min->isEnabled() || max->isEnabled()) << c.mess;
    }
}

TEST_F(SetupDialogTest, ReopeningShowsTheStoredChannelsClamped)
{
    settings.P2 = true;
    settings.P2Grenz = true;
    settings.P2Min = 210;
    settings.P2Max = 900;  // beyond the spin edit's 0..500
    // HumGrenz stays at its default, so the channel has to come up with HumCont marked and its
    // limits disabled.
    settings.Hum = true;
    settings.Interval = 0;
    dialog.FillRecordingSetup(cabinet);
    EXPECT_TRUE(Control<QRadioButton>("P2Border")->isChecked());
    EXPECT_TRUE(Control<QSpinBox>("P2Min")->isEnabled());
    EXPECT_EQ(Control<QSpinBox>("P2Min")->value(), 210);
    EXPECT_EQ(Control<QSpinBox>("P2Max")->value(), 500);
    EXPECT_TRUE(Control<QRadioButton>("HumCont")->isChecked());
    EXPECT_FALSE(Control<QSpinBox>("HMin")->isEnabled());
    EXPECT_EQ(Control<QComboBox>("MessInt")->currentText(), QStringLiteral("1s"));

    // The list ends at index 9, so 12 selects nothing and the combo box reports -1, even though
    // the first fill had selected an entry.
    settings.Interval = 12;
    dialog.FillRecordingSetup(cabinet);
    EXPECT_EQ(Control<QComboBox>("MessInt")->currentIndex(), -1);
}

TEST_F(SetupDialogTest, StartStoresTheDialogAndSwitchesTheRecordingOn)
{
    dialog.FillRecordingSetup(cabinet);
    Control<QCheckBox>("TempMess")->click();
    Control<QRadioButton>("TempBorder")->click();
    Control<QSpinBox>("TMin")->setValue(18);
    Control<QSpinBox>("TMax")->setValue(31);
    Control<QCheckBox>("P3Mess")->click();
    Control<QComboBox>("MessInt")->setCurrentIndex(3);
    dialog.StartClick();
    EXPECT_TRUE(settings.Temp && settings.TempGrenz && settings.P3);
    EXPECT_FALSE(settings.Hum || settings.P1 || settings.P2 || settings.P3Grenz);
    EXPECT_EQ(settings.TempMin, 18);
    EXPECT_EQ(settings.TempMax, 31);
    EXPECT_EQ(settings.HumMin, 30);  // shown and stored back unchanged
    EXPECT_EQ(settings.Interval, 3);
    EXPECT_TRUE(settings.RecordingActive);
    EXPECT_EQ(indicator, std::vector<bool> {true});
    EXPECT_TRUE(Control<QPushButton>("Stop")->isEnabled());
}

TEST_F(SetupDialogTest, TypedIntervalTextStoresMinusOne)
{
    dialog.FillRecordingSetup(cabinet);
    auto* interval = Control<QComboBox>("MessInt");
    // Cleared first, since keyClicks types into the text that is already there.
    interval->lineEdit()->clear();
    QTest::keyClicks(interval->lineEdit(), QStringLiteral("2h"));
    dialog.StartClick();
    // Typed text has no list index, and TimerInterval(-1) yields no interval.
    EXPECT_EQ(settings.Interval, -1);
}

TEST_F(SetupDialogTest, StopSwitchesTheRecordingOffAndStaysOpen)
{
    settings.RecordingActive = true;
    dialog.FillRecordingSetup(cabinet);
    auto* stop = Control<QPushButton>("Stop");
    // click() on a disabled button does nothing, so the test cannot go on without this.
    ASSERT_TRUE(stop->isEnabled());
    // A dialog that was never shown is not visible, so the later isVisible check needs this.
    dialog.show();
    stop->click();
    EXPECT_FALSE(stop->isEnabled());
    EXPECT_FALSE(settings.RecordingActive);
    EXPECT_EQ(indicator, std::vector<bool> {false});
    EXPECT_TRUE(dialog.isVisible());
    // done ends the dialog because close() is refused, as NoCloseBox checks.
    dialog.done(0);
}

TEST_F(SetupDialogTest, ResultsOfTheButtons)
{
    const struct {
        const char* button;
        int result;
    } cases[] = {{"Start", TMessM::Started}, {"Abort", TMessM::Closed}, {"View", TMessM::ViewRequested}};
    for (const auto& c : cases) {
        ClickLater(c.button);
        EXPECT_EQ(dialog.ShowRecordingSetup(cabinet), c.result) << c.button;
    }
}

// Sto&p is the cancel button: Escape stops the recording and the dialog stays
// open, as a click on Sto&p does; with nothing to stop Escape does nothing.
TEST_F(SetupDialogTest, EscapeActsAsStop)
{
    for (const bool running : {true, false}) {
        settings.RecordingActive = running;
        indicator.clear();
        bool stillOpenAfterEscape = false;
        QTimer whileModal;
        // The zero timer keeps firing until the dialog is the active modal widget, so Escape is
        // not sent before the modal loop has the dialog up.
        QObject::connect(&whileModal, &QTimer::timeout, [&] {
            if (QApplication::activeModalWidget() != &dialog)
                return;
            // Stopped before the key is sent, so that events handled meanwhile cannot run this
            // block a second time.
            whileModal.stop();
            QTest::keyClick(&dialog, Qt::Key_Escape);
            stillOpenAfterEscape = dialog.isVisible();
            // Escape leaves the dialog open, so Abort has to end the modal loop or
            // ShowRecordingSetup would not return.
            Control<QPushButton>("Abort")->click();
        });
        whileModal.start(0);
        EXPECT_EQ(dialog.ShowRecordingSetup(cabinet), TMessM::Closed) << running;
        EXPECT_TRUE(stillOpenAfterEscape) << running;
        EXPECT_FALSE(settings.RecordingActive) << running;
        EXPECT_FALSE(Control<QPushButton>("Stop")->isEnabled()) << running;
        // A running recording gives exactly one false; with nothing to stop the callback is not
        // called.
        EXPECT_EQ(indicator, running ? std::vector<bool> {false} : std::vector<bool> {}) << running;
    }
}

TEST_F(SetupDialogTest, NoCloseBox)
{
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(dialog.close());
    EXPECT_TRUE(dialog.isVisible());
    dialog.done(0);
}

TEST_F(SetupDialogTest, DemonstrationNote)
{
    std::int32_t cycle = 40;
    // The DemoDevice is a temporary that is gone after this statement, so the note has to be set
    // during the call.
    dialog.FillRecordingSetup(DemoDevice(cycle));
    EXPECT_EQ(Control<QLabel>("Label12")->text(),
              QStringLiteral("Im Demo-Modus nur Anzeige existierenden Mitschnittes m\u00F6glich."));
}

TEST(RecordingIntervalsTest, TimerIntervals)
{
    // The argument is the index in the interval list, the result is in milliseconds: 0 is 1 s, 6
    // is 1 h (60 * 60 * 1000), 9 is 24 h.
    EXPECT_EQ(TMessM::TimerInterval(0), 1000);
    EXPECT_EQ(TMessM::TimerInterval(6), 3600000);
    EXPECT_EQ(TMessM::TimerInterval(9), 86400000);
    // Indexes outside 0 to 9, among them the -1 stored for typed text, have no interval.
    EXPECT_FALSE(TMessM::TimerInterval(-1));
    EXPECT_FALSE(TMessM::TimerInterval(10));
    // At 1 s the recording goes along with the polling cycle and no timer runs; at 30 s it is the
    // other way round.
    EXPECT_TRUE(TMessM::RecordsWithPollingCycle(1000));
    EXPECT_FALSE(TMessM::TimerRuns(1000));
    EXPECT_FALSE(TMessM::RecordsWithPollingCycle(30000));
    EXPECT_TRUE(TMessM::TimerRuns(30000));
}

}  // namespace
}  // namespace rmk40::test
