// Design names for black-box tests: with accessible ids shown every control
// of every window carries its design name once, as a description suffix;
// without them, none does.

#include "MainWindowHarness.h"
#include "tests/support/AccessibleTree.h"

#include "components/AccessibleIds.h"
#include "components/sled.h"

#include <QDir>
#include <QFile>
#include <QMap>

namespace rmk40::test {
namespace {

using rmk40components::setAccessibleIdsShown;

// The widget names of each design, by its class (the window's objectName).
QMap<QString, QStringList> DesignNames()
{
    QMap<QString, QStringList> designs;
    // Only the first match is used: a design names its own class near the top, before any custom
    // widget classes it lists.
    static const QRegularExpression cls(QStringLiteral("<class>([^<]+)</class>"));
    // The outermost widget matches as well, so a window is expected to carry its own design name
    // and not just those of its controls.
    static const QRegularExpression widget(QStringLiteral("<widget class=\"[^\"]+\" name=\"([^\"]+)\""));
    const QDir resources(QStringLiteral(RMK40_SOURCE_DIR "/resources"));
    for (const char* file : {"main/TForm1.ui", "main/TForm2.ui", "main/TForm5.ui", "main/Tueber.ui",
                             "eventlog/TLOGView.ui", "recording/messLog.ui", "recording/MessT.ui",
                             "recording/MessDiagramm.ui", "setup/AlAkt.ui", "setup/MWerte.ui", "setup/PNames.ui"}) {
        const QString text = QString::fromUtf8(FileBytes(resources.filePath(QString::fromLatin1(file))));
        const QString name = cls.match(text).captured(1);
        // An EXPECT, because gtest's ASSERT macros return without a value and so cannot stand in a
        // function that returns one.
        EXPECT_FALSE(name.isEmpty()) << file;
        for (auto it = widget.globalMatch(text); it.hasNext();)
            designs[name] << it.next().captured(1);
    }
    return designs;
}

// How often each suffix occurs over one window's accessible tree.
QMap<QString, int> Suffixes(QWidget& window)
{
    // Anchored at the end, with the space optional: "Alarm [#LEDTemp]" and a bare "[#Temp]" give
    // LEDTemp and Temp.
    static const QRegularExpression suffix(QStringLiteral(" ?\\[#([^\\]]+)\\]$"));
    QMap<QString, int> found;
    WalkAccessibleTree(window, [&](QAccessibleInterface* node) {
        const QRegularExpressionMatch m = suffix.match(node->text(QAccessible::Description));
        if (m.hasMatch())
            ++found[m.captured(1)];
    });
    return found;
}

// The switch outlasts a single window, so it is turned off after each test, even one that a failed
// ASSERT left early.
class AccessibleIds : public ::testing::Test {
protected:
    void TearDown() override { setAccessibleIdsShown(false); }
};

// Each round looks at the same open windows three times, with the ids off, on and off again, so
// switching must take effect without building the windows anew.
TEST_F(AccessibleIds, EveryDesignNameOnceInItsWindowAndNoneWithout)
{
    const QMap<QString, QStringList> designs = DesignNames();
    for (const bool device : {false, true}) {
        MainWindowHarness h(device ? 2 : MainWindowHarness::NoDevice);
        h.Start(device ? QStringLiteral("COM2") : QString());
        h.Tick();
        const QList<QWidget*> windows = ProgramWindows(*h.window);
        // Together with the lookup by objectName below, this ties windows to designs: a design
        // added to the list without a window changes the count.
        EXPECT_EQ(windows.size(), designs.size());
        for (QWidget* window : windows)
            EXPECT_TRUE(Suffixes(*window).isEmpty()) << window->objectName().toStdString();

        setAccessibleIdsShown(true);
        for (QWidget* window : windows) {
            // Must stop the test here: operator[] below would insert an empty list for an unknown
            // window, and the loop over it would pass without checking anything.
            ASSERT_TRUE(designs.contains(window->objectName())) << window->objectName().toStdString();
            const QMap<QString, int> found = Suffixes(*window);
            // value() gives 0 for a name not found, so a missing name fails just as one carried
            // twice does. Names in the tree that the design lacks are not looked at.
            for (const QString& name : designs[window->objectName()])
                EXPECT_EQ(found.value(name), 1) << window->objectName().toStdString() << '/' << name.toStdString();
        }

        setAccessibleIdsShown(false);
        for (QWidget* window : windows)
            EXPECT_TRUE(Suffixes(*window).isEmpty()) << window->objectName().toStdString();
    }
}

TEST_F(AccessibleIds, SuffixFollowsTheDescription)
{
    MainWindowHarness h;
    h.Start();
    setAccessibleIdsShown(true);
    auto* led = h.Child<TLED>("LEDTemp");
    // Fetched once and asked again after every change: the description has to be current at each
    // call, not fixed when the node was made.
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(led);
    led->SetLEDEinAus(TLED::Ein);
    EXPECT_EQ(node->text(QAccessible::Description), QStringLiteral("Alarm [#LEDTemp]"));
    led->SetLEDEinAus(TLED::Deact);
    EXPECT_EQ(node->text(QAccessible::Description), QStringLiteral("nicht verwendet [#LEDTemp]"));
    // A plain widget without a description of its own carries the bare suffix.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(h.Child<QWidget>("Temp"))->text(QAccessible::Description),
              QStringLiteral("[#Temp]"));
    // Names stay what is on the screen.
    EXPECT_EQ(node->text(QAccessible::Name), QStringLiteral("Temperatur"));
    setAccessibleIdsShown(false);
    // The space before the suffix has to go with it.
    EXPECT_EQ(node->text(QAccessible::Description), QStringLiteral("nicht verwendet"));
}

TEST_F(AccessibleIds, MessageBoxesAreNamedByClassAndTheirButtonsByKind)
{
    MainWindowHarness h;
    h.Start();
    setAccessibleIdsShown(true);
    QMap<QString, int> found;
    // Set up before the click, since the box is modal. The names are gathered while it is still
    // open, and closing it lets the click return.
    WhenModal([&found](QWidget* modal) {
        found = Suffixes(*modal);
        modal->close();
    });
    h.window->CLOGClick();  // refused in the demonstration mode with an information box
    // Had no box come up, found would be empty and both counts 0.
    EXPECT_EQ(found.value(QStringLiteral("QMessageBox")), 1);
    EXPECT_EQ(found.value(QStringLiteral("Ok")), 1);
}

TEST_F(AccessibleIds, ShownOnlyWhenTheVariableIsOne)
{
    // The refused values come first, while the switch is still off from the start; after "1" they
    // would also test whether the call turns it off again.
    for (const char* value : {"0", "", "yes"}) {
        ::setenv("RMK40_ACCESSIBLE_IDS", value, 1);
        rmk40components::showAccessibleIdsIfRequested();
        EXPECT_FALSE(rmk40components::accessibleIdsShown()) << value;
    }
    ::setenv("RMK40_ACCESSIBLE_IDS", "1", 1);
    rmk40components::showAccessibleIdsIfRequested();
    EXPECT_TRUE(rmk40components::accessibleIdsShown());
    ::unsetenv("RMK40_ACCESSIBLE_IDS");
}

}  // namespace
}  // namespace rmk40::test
