// A screen reader hears what the two dialogs show, not their design names.

#include "app/recording/MessT.h"
#include "app/recording/RecordingChartWindow.h"
#include "app/recording/messLog.h"
#include "tests/support/AccessibleTree.h"
#include "tests/support/FindControl.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace rmk40::test {
namespace {

// The dialog is compared by its own object name first, since only the other controls are looked up
// inside it. A control that is not found gives an empty string, so the comparison fails instead of
// the test crashing.
QString NameOf(QWidget& dialog, const char* control)
{
    auto* w = dialog.objectName() == QLatin1String(control) ? &dialog : FindControl<QWidget>(dialog, control);
    return w ? QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name) : QString();
}

TEST(AccessibleNamesTest, SetupDialog)
{
    MonitorSettings settings;
    TMessM dialog(settings, {});
    ExpectNamesFromTheScreen(dialog);
    EXPECT_EQ(NameOf(dialog, "TMessM"), QStringLiteral("RMK40 Meßwerte-Mitschnitt"));
    EXPECT_EQ(NameOf(dialog, "Stop"), QStringLiteral("Stop"));
    EXPECT_EQ(NameOf(dialog, "TempMess"), QStringLiteral("Temparatur"));
    // A spin box is named by the unit beside it, a list by its heading.
    EXPECT_EQ(NameOf(dialog, "TMin"), QStringLiteral("°C min"));
    EXPECT_EQ(NameOf(dialog, "MessInt"), QStringLiteral("Meßintervall:"));
}

TEST(AccessibleNamesTest, Viewer)
{
    MonitorSettings settings;
    TMessTab viewer(settings, {});
    ExpectNamesFromTheScreen(viewer);
    EXPECT_EQ(NameOf(viewer, "MLogOK"), QStringLiteral("OK"));
}

TEST(AccessibleNamesTest, Chart)
{
    MonitorSettings settings;
    TMessTab viewer(settings, {});
    // The chart window comes from the viewer. No recording is loaded and nothing is shown, so the
    // names must be there as soon as the window exists.
    RecordingChartWindow& chart = viewer.Chart();
    ExpectNamesFromTheScreen(chart);
    EXPECT_EQ(NameOf(chart, "MessDiagramm"), QStringLiteral("Diagramm"));
    EXPECT_EQ(NameOf(chart, "AllesZeigen"), QStringLiteral("alles zeigen"));
    // The series count from 0 with temperature and humidity first, so phase 1 is Series2 and not
    // Series1.
    EXPECT_EQ(NameOf(chart, "Series2"), QStringLiteral("Phase 1"));
    EXPECT_EQ(NameOf(chart, "Chart"), QStringLiteral("Messwerte-Diagramm"));
}

}  // namespace
}  // namespace rmk40::test
