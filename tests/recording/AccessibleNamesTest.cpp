// Every designed control of the two dialogs carries its design name as its
// accessible name.

#include "app/recording/MessT.h"
#include "app/recording/messLog.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace rmk40::test {
namespace {

// The designed controls: named, and not one of Qt's own inner widgets.
QList<QWidget*> DesignedControls(QWidget& dialog)
{
    QList<QWidget*> controls;
    for (QWidget* w : dialog.findChildren<QWidget*>())
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
            controls << w;
    return controls;
}

void ExpectDesignNames(QWidget& dialog, const QStringList& mustHave)
{
    EXPECT_EQ(dialog.accessibleName(), dialog.objectName());
    QStringList seen;
    for (QWidget* w : DesignedControls(dialog)) {
        EXPECT_EQ(w->accessibleName(), w->objectName());
        seen << w->objectName();
    }
    for (const QString& name : mustHave)
        EXPECT_TRUE(seen.contains(name)) << name.toStdString();
}

TEST(AccessibleNamesTest, SetupDialog)
{
    MonitorSettings settings;
    TMessM dialog(settings, {});
    ExpectDesignNames(
        dialog,
        {"TempMess", "HumCont", "P1Border", "TMin", "P3Max", "MessInt", "Label12", "Start", "Stop", "View", "Abort"});
}

TEST(AccessibleNamesTest, Viewer)
{
    MonitorSettings settings;
    TMessTab viewer(settings, {});
    ExpectDesignNames(viewer, {"MessLog", "Label1", "MLogOK", "Clear"});
}

}  // namespace
}  // namespace rmk40::test
