// What a screen reader hears in every window of the program: the texts on
// the screen, never the design names.

#include "MainWindowHarness.h"
#include "tests/support/AccessibleTree.h"

#include "components/sled.h"

#include <QDeadlineTimer>
#include <QSlider>

namespace rmk40::test {
namespace {

QString Read(QWidget* widget, QAccessible::Text text)
{
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(widget);
    return node ? node->text(text) : QStringLiteral("<none>");
}

struct BoardReading {
    const char* control;
    QString name;
    QString value;  // empty: not checked
};

void ExpectBoard(MainWindowHarness& h, const std::vector<BoardReading>& readings)
{
    for (const BoardReading& r : readings) {
        QWidget* w = h.window->objectName() == QLatin1String(r.control) ? h.window.get() : h.Child<QWidget>(r.control);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(Read(w, QAccessible::Name), r.name) << r.control;
        if (!r.value.isEmpty()) {
            EXPECT_EQ(Read(w, QAccessible::Value), r.value) << r.control;
        }
    }
}

TEST(ScreenReader, DemonstrationModeReadsWhatIsShown)
{
    MainWindowHarness h;
    h.Start();
    h.Tick(3);
    for (QWidget* window : ProgramWindows(*h.window))
        ExpectNamesFromTheScreen(*window);
    ExpectBoard(h,
                {
                    {"TForm1", QStringLiteral("RMK40 - serielle Steuerung"), {}},
                    {"Cancel", QStringLiteral("Beenden"), {}},
                    {"StatusBar1", QStringLiteral("Demo-Modus ohne RMK40"), {}},
                    {"LEDTemp", QStringLiteral("Temperatur"), QStringLiteral("kein Alarm")},
                    {"LEDP3", QStringLiteral("Phase 3 nicht verwendet"), QStringLiteral("nicht verwendet")},
                    {"LEDD3", QStringLiteral("Containertür"), QStringLiteral("kein Alarm")},
                    {"Temp", QStringLiteral("Temperatur ") + h.Text("Temp"), h.Text("Temp")},
                    {"Humin", QStringLiteral("Luftfeuchtigkeit ") + h.Text("Humin"), {}},
                    {"Phase2", QStringLiteral("Phase 2 ") + h.Text("Phase2"), {}},
                    {"FanBar", QStringLiteral("Lüfter ") + h.Text("TFan"), {}},
                    {"TAlarmBar", QStringLiteral("Alarm ") + h.Text("TAlarm"), {}},
                    {"HumAlarmBar", QStringLiteral("Alarm ") + h.Text("HAlarm"), {}},
                    {"TrendTemp", QStringLiteral("Temperatur"), {}},
                    {"TrendP1", QStringLiteral("Phase 1"), {}},
                    {"FanStatus", QStringLiteral("Lüfter"), {}},
                });
    EXPECT_EQ(Read(h.Child<QWidget>("LEDTemp"), QAccessible::Description), QStringLiteral("kein Alarm"));
    // A threshold bar still tells its position to a screen reader.
    QAccessibleValueInterface* bar
        = QAccessible::queryAccessibleInterface(h.Child<QSlider>("FanBar"))->valueInterface();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->currentValue().toInt(), h.Child<QSlider>("FanBar")->value());
    // Moved from there, it stores the threshold as the operator's keys do.
    bar->setCurrentValue(1);
    EXPECT_EQ(h.Child<QSlider>("FanBar")->value(), 1);
    EXPECT_EQ(h.window->Settings().TempFan, 2);
    EXPECT_TRUE(h.window->State().SettingsChanged);
}

TEST(ScreenReader, DeviceModeReadsDeviceNamesAndAlarms)
{
    MainWindowHarness h(2);
    h.sim->command("name 1210 Brandmelder");
    h.sim->command("name 1211 Tor & Zaun");  // an "&" is no shortcut mark in a device name
    h.Start(QStringLiteral("COM2"));
    h.sim->command("raise temperature");
    const QDeadlineTimer deadline(30000);
    while (h.Child<TLED>("LEDTemp")->LEDEinAus() != TLED::Ein && !deadline.hasExpired())
        h.Tick();
    for (QWidget* window : ProgramWindows(*h.window))
        ExpectNamesFromTheScreen(*window);
    ExpectBoard(h,
                {
                    {"StatusBar1", QStringLiteral("RMK40 an COM2 initialisiert"), {}},
                    {"LEDTemp", QStringLiteral("Temperatur"), QStringLiteral("Alarm")},
                    {"LEDD1", QStringLiteral("Brandmelder"), QStringLiteral("kein Alarm")},
                    {"Temp", QStringLiteral("Temperatur ") + h.Text("Temp"), {}},
                });
    EXPECT_EQ(Read(h.Child<QWidget>("LEDTemp"), QAccessible::Description), QStringLiteral("Alarm"));

    // The reaction rows read as the device's names the dialog shows.
    QString edit, box;
    WhenModal([&](QWidget* modal) {
        edit = Read(modal->findChild<QWidget*>(QStringLiteral("D2Reaktio")), QAccessible::Name);
        box = Read(modal->findChild<QWidget*>(QStringLiteral("D2A")), QAccessible::Name);
        modal->findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
    });
    h.window->AlarmReaktionen1Click();
    EXPECT_EQ(edit, QStringLiteral("Tor & Zaun"));
    EXPECT_EQ(box, QStringLiteral("Tor & Zaun Ausführung"));
}

TEST(ScreenReader, TitlesCarryNoApplicationSuffix)
{
    // Qt appends an explicitly set display name to every window title; the
    // program sets none, so the display name is the plain application name.
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
    MainWindowHarness h;
    for (QWidget* window : ProgramWindows(*h.window))
        EXPECT_EQ(Read(window, QAccessible::Name), window->windowTitle()) << window->objectName().toStdString();
}

}  // namespace
}  // namespace rmk40::test
