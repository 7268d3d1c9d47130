// What the three set-up dialogs share: fixed size, caption, no close box, a
// close request ignored, and every control named after its design name.

#include "DialogControls.h"
#include "FakeFileChooser.h"
#include "tests/support/ModalDialogs.h"

#include "app/settings/MonitorSettings.h"
#include "app/setup/AlAkt.h"
#include "app/setup/MWerte.h"
#include "app/setup/PNames.h"
#include "cabinet/LibraryDevice.h"

#include <gtest/gtest.h>

#include <functional>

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
    AlarmStateTable alarmState {};
    FakeFileChooser chooser;
    LibraryDevice device;
    TForm3 reactions {settings, alarmState, device, chooser};
    TWerte limits {settings, device};
    TPName names {settings, device};
    const Dialog dialogs[3] = {
        {reactions,
         [this] { return reactions.ShowReactions(true); },
         "BitBtn1",
         QStringLiteral("Alarm-Reaktionen"),
         {583, 527}},
        {limits,
         [this] { return limits.ShowLimits(true); },
         "Cancel",
         QStringLiteral("Grenz- und Alarmwerte"),
         {244, 212}},
        {names,
         [this] { return names.ShowNames(true); },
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

TEST_F(SetupDialogs, EveryControlCarriesItsDesignNameForAccessibility)
{
    for (const Dialog& d : dialogs) {
        const QList<QWidget*> controls = d.dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        EXPECT_GT(controls.size(), 5);
        for (const QWidget* control : controls) {
            EXPECT_FALSE(control->objectName().isEmpty());
            EXPECT_EQ(control->accessibleName(), control->objectName());
        }
    }
    // A few by name, as tools that read the window see them.
    EXPECT_EQ(Edit(reactions, "TempReaktio").accessibleName(), QStringLiteral("TempReaktio"));
    EXPECT_EQ(Box(reactions, "TA").accessibleName(), QStringLiteral("TA"));
    EXPECT_EQ(List(limits, "FanComboBox").accessibleName(), QStringLiteral("FanComboBox"));
    EXPECT_EQ(Edit(names, "P1Name").accessibleName(), QStringLiteral("P1Name"));
}

}  // namespace
}  // namespace rmk40::test
