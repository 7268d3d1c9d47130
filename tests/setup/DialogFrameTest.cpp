// What the three set-up dialogs share: fixed size, caption, no close box, a
// close request ignored, and every control named for a screen reader by what
// the dialog shows.

#include "DialogControls.h"
#include "tests/support/FakeFileChooser.h"
#include "tests/support/ModalDialogs.h"

#include "app/settings/MonitorSettings.h"
#include "app/setup/AlAkt.h"
#include "app/setup/MWerte.h"
#include "app/setup/PNames.h"
#include "cabinet/DemoDevice.h"
#include "tests/support/AccessibleTree.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace rmk40::test {
namespace {

class SetupDialogs : public ::testing::Test {
protected:
    struct Dialog {
        QDialog& dialog;
        std::function<bool()> show;  // in demonstration mode
        const char* abortButton;
        QString caption;
        QSize size;
    };

    MonitorSettings settings;
    FakeFileChooser chooser;
    std::int32_t cycle = 40;
    DemoDevice demo {cycle, settings.Names, {&settings.TempFan, &settings.TempAlarm, &settings.HumAlarm}};
    TForm3 reactions {settings, {}, chooser};
    TWerte limits {settings};
    TPName names;
    const Dialog dialogs[3] = {
        {reactions,
         [this] { return reactions.ShowReactions(demo); },
         "BitBtn1",
         QStringLiteral("Alarm-Reaktionen"),
         {583, 527}},
        {limits,
         [this] { return limits.ShowLimits(demo); },
         "Cancel",
         QStringLiteral("Grenz- und Alarmwerte"),
         {244, 212}},
        {names,
         [this] { return names.ShowNames(demo); },
         "BitBtn2",
         QStringLiteral("Anschlußbezeichnungen der RMK40"),
         {615, 331}},
    };
};

TEST_F(SetupDialogs, HaveNoCloseBoxAndIgnoreACloseRequest)
{
    for (const Dialog& d : dialogs) {
        const Qt::WindowFlags flags = d.dialog.windowFlags();
        EXPECT_FALSE(flags.testFlag(Qt::WindowCloseButtonHint)) << d.abortButton;
        EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint) && flags.testFlag(Qt::WindowTitleHint));
        WhileModal steps(d.dialog, [&] {
            EXPECT_EQ(d.dialog.windowTitle(), d.caption);
            EXPECT_EQ(d.dialog.size(), d.size);
            EXPECT_FALSE(d.dialog.close());
            EXPECT_TRUE(d.dialog.isVisible());
            Click(d.dialog, d.abortButton);
        });
        EXPECT_FALSE(d.show()) << d.abortButton;
        EXPECT_TRUE(steps.Ran());
    }
}

QString NameOf(QWidget& control)
{
    return QAccessible::queryAccessibleInterface(&control)->text(QAccessible::Name);
}

TEST_F(SetupDialogs, ScreenReaderHearsWhatTheDialogsShow)
{
    for (const Dialog& d : dialogs)
        ExpectNamesFromTheScreen(d.dialog);
    // Edits and lists are named by the caption beside them (a name edit with
    // its group where the caption alone does not say which input), the reaction
    // switches, which show no text, by their row and column.
    const std::pair<QWidget*, QString> named[] = {
        {&Edit(reactions, "TempReaktio"), QStringLiteral("Temp.-Alarm")},
        {&Box(reactions, "TA"), QStringLiteral("Temp.-Alarm Ausführung")},
        {&Box(reactions, "B2A"), QStringLiteral("USV2_Batt-Alarm Ausführung")},
        {&List(limits, "FanComboBox"), QStringLiteral("Lüfterschwellwert:")},
        {&Edit(names, "SecName"), QStringLiteral("Sicherheitskontakt")},
        {&Edit(names, "B1Name"), QStringLiteral("USV 1 Batterie")},
        {&reactions, QStringLiteral("Alarm-Reaktionen")},
    };
    for (const auto& [control, name] : named)
        EXPECT_EQ(NameOf(*control), name) << control->objectName().toStdString();
}

}  // namespace
}  // namespace rmk40::test
