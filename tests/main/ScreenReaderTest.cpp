// What a screen reader hears in every window of the program: the texts on
// the screen, never the design names.

#include "MainWindowHarness.h"
#include "tests/support/AccessibleTree.h"
#include "tests/support/QtWaitFor.h"

#include "components/sled.h"

#include <QFocusFrame>
#include <QMap>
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
}

// A threshold bar tells its threshold in its unit, not its position, and is
// moved from a screen reader in that unit as the operator's keys move it.
TEST(ScreenReader, ThresholdBarsTellTheirThresholdInItsUnit)
{
    MainWindowHarness h;
    h.Start();
    const struct {
        const char* bar;
        int value, minimum, maximum;
        QString text;
    } bars[] = {
        {"FanBar", 25, 25, 40, QStringLiteral("25°C")},
        {"TAlarmBar", 35, 35, 50, QStringLiteral("35°C")},
        {"HumAlarmBar", 90, 90, 95, QStringLiteral("90%")},
    };
    for (const auto& b : bars) {
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(h.Child<QSlider>(b.bar));
        ASSERT_NE(node->valueInterface(), nullptr) << b.bar;
        EXPECT_EQ(node->valueInterface()->currentValue().toInt(), b.value) << b.bar;
        EXPECT_EQ(node->valueInterface()->minimumValue().toInt(), b.minimum) << b.bar;
        EXPECT_EQ(node->valueInterface()->maximumValue().toInt(), b.maximum) << b.bar;
        EXPECT_EQ(node->valueInterface()->minimumStepSize().toInt(), 5) << b.bar;
        EXPECT_EQ(node->text(QAccessible::Value), b.text) << b.bar;
    }
    QAccessibleInterface* fan = QAccessible::queryAccessibleInterface(h.Child<QSlider>("FanBar"));
    fan->valueInterface()->setCurrentValue(35);
    EXPECT_EQ(h.Child<QSlider>("FanBar")->value(), 1);
    EXPECT_EQ(h.window->Settings().TempFan, 2);
    EXPECT_TRUE(h.window->State().SettingsChanged);
    EXPECT_EQ(fan->text(QAccessible::Value), QStringLiteral("35°C"));
    fan->valueInterface()->setCurrentValue(99);  // beyond the top: the highest step
    EXPECT_EQ(fan->valueInterface()->currentValue().toInt(), 40);
}

// The red "!" beside a caption says which output is on, to the eye and the ear.
TEST(ScreenReader, OutputMarksSayWhichOutputIsOn)
{
    MainWindowHarness h;
    h.Start();
    const struct {
        const char* mark;
        QString meaning;
    } marks[] = {
        {"FanAlarm", QStringLiteral("Lüfter-Ausgang eingeschaltet")},
        {"SecAlarm", QStringLiteral("Sicherheitsalarm-Ausgang eingeschaltet")},
        {"D1Alarm", QStringLiteral("Digitalausgang 1 eingeschaltet")},
    };
    h.window->SecSet();
    h.window->SetDig1();
    for (const auto& m : marks) {
        QLabel* mark = h.Child<QLabel>(m.mark);
        EXPECT_EQ(Read(mark, QAccessible::Name), m.meaning) << m.mark;
        EXPECT_TRUE(mark->toolTip().startsWith(m.meaning)) << m.mark;
    }
    EXPECT_TRUE(h.Child<QLabel>("SecAlarm")->isVisibleTo(h.window.get()));
}

// The controls Tab reaches from the first one, until it comes round again.
QStringList TabStops(QWidget& window, QWidget* first)
{
    QStringList stops;
    QWidget* w = first;
    do {
        if ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->isVisibleTo(&window) && w->isEnabled()
            && w->window() == &window)
            stops << w->objectName();
        w = w->nextInFocusChain();
    } while (w != first && stops.size() < 200);
    return stops;
}

TEST(ScreenReader, TabGoesThroughTheBoardInReadingOrder)
{
    MainWindowHarness h;
    h.Start();
    h.window->SecSet();  // its "!" shows beside the security lamp
    const QStringList board = {
        "TrendTemp", "Temp",     "FanBar",  "FanStatus", "TAlarmBar", "TrendHum", "Humin",   "HumAlarmBar",
        "TrendP1",   "Phase1",   "TrendP2", "Phase2",    "TrendP3",   "Phase3",   "LEDTemp", "LEDHum",
        "LEDSec",    "SecAlarm", "LEDP1",   "LEDP2",     "LEDP3",     "LEDMain1", "LEDBat1", "LEDMain2",
        "LEDBat2",   "LEDD1",    "LEDD2",   "LEDD3",     "Cancel",
    };
    EXPECT_EQ(TabStops(*h.window, h.Child<QWidget>("TrendTemp")), board);
    // From "Beenden" Tab starts over at the top.
    EXPECT_EQ(TabStops(*h.window, h.Child<QWidget>("Cancel")).value(1), QStringLiteral("TrendTemp"));
}

TEST(ScreenReader, ALampWithTheFocusShowsAFrame)
{
    MainWindowHarness h;
    h.Start();
    h.window->show();
    h.window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(h.window.get()));
    TLED* lamp = h.Child<TLED>("LEDHum");
    // Under load the closing port dialog may hand the activation back only
    // after the window first showed as active: focus is given until it holds.
    ASSERT_TRUE(WaitWithEvents([&] {
        lamp->setFocus(Qt::TabFocusReason);
        return lamp->hasFocus();
    }));
    QFocusFrame* frame = h.window->findChild<QFocusFrame*>();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(frame->geometry().contains(lamp->geometry())) << "frame around the lamp";
    h.Child<QWidget>("Cancel")->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(frame->isVisible());  // a button shows its own
}

// The lamps read as check boxes that cannot be changed, ticked in alarm, in
// the group named by the table's heading.
void ExpectLamp(MainWindowHarness& h, const char* led, bool checked, bool mixed)
{
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(h.Child<QWidget>(led));
    EXPECT_EQ(node->role(), QAccessible::CheckBox) << led;
    EXPECT_TRUE(node->state().checkable) << led;
    EXPECT_TRUE(node->state().readOnly) << led;
    EXPECT_EQ(bool(node->state().checked), checked) << led;
    EXPECT_EQ(bool(node->state().checkStateMixed), mixed) << led;
    ASSERT_NE(node->parent(), nullptr);
    EXPECT_EQ(node->parent()->role(), QAccessible::Grouping) << led;
    EXPECT_EQ(node->parent()->text(QAccessible::Name), QStringLiteral("Alarm-Tabelle")) << led;
}

TEST(ScreenReader, DeviceModeReadsDeviceNamesAndAlarms)
{
    MainWindowHarness h(2);
    h.sim->command("name 1210 Brandmelder");
    h.sim->command("name 1211 Tor & Zaun");  // an "&" is no shortcut mark in a device name
    h.Start(QStringLiteral("COM2"));
    h.sim->command("raise temperature");
    ASSERT_TRUE(h.TickUntil([&h] { return h.Child<TLED>("LEDTemp")->LEDEinAus() == TLED::Ein; }));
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
    ExpectLamp(h, "LEDTemp", /*checked=*/true, /*mixed=*/false);
    ExpectLamp(h, "LEDD1", false, false);
    ExpectLamp(h, "LEDP3", false, true);  // not in use

    // The reaction rows read as the device's names the dialog shows.
    QString edit, box, chooser;
    WhenModal([&](QWidget* modal) {
        edit = Read(FindControl<QWidget>(*modal, "D2Reaktio"), QAccessible::Name);
        box = Read(FindControl<QWidget>(*modal, "D2A"), QAccessible::Name);
        chooser = Read(FindControl<QWidget>(*modal, "Button7"), QAccessible::Name);
        FindControl<QPushButton>(*modal, "BitBtn1")->click();
    });
    h.window->AlarmReaktionen1Click();
    EXPECT_EQ(edit, QStringLiteral("Tor & Zaun"));
    EXPECT_EQ(box, QStringLiteral("Tor & Zaun Ausführung"));
    EXPECT_EQ(chooser, QStringLiteral("Programm wählen: Tor & Zaun"));
}

// The notifications of a window that appeared, with what they said then: a
// notification's appearing is what Qt tells a screen reader (the offscreen
// platform has no accessibility bridge to watch the event itself).
class AnnouncementRecorder : public QObject {
public:
    explicit AnnouncementRecorder(QWidget& window)
    {
        WalkAccessibleTree(window, [this](QAccessibleInterface* node) {
            if (node->role() == QAccessible::Notification && node->object())
                node->object()->installEventFilter(this);
        });
    }

    QStringList said;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            QAccessibleInterface* node = QAccessible::queryAccessibleInterface(watched);
            EXPECT_FALSE(node->state().invisible);
            said << node->text(QAccessible::Name);
        }
        return false;
    }
};

TEST(ScreenReader, AlarmBeginAndEndAreAnnounced)
{
    MainWindowHarness h(2);
    h.Start(QStringLiteral("COM2"));
    h.window->show();
    ASSERT_TRUE(h.TickUntil([&] { return h.Child<TLED>("LEDTemp")->LEDEinAus() == TLED::Aus; }));
    AnnouncementRecorder recorder(*h.window);
    h.sim->command("raise temperature");
    ASSERT_TRUE(h.TickUntil([&] { return h.Child<TLED>("LEDTemp")->LEDEinAus() == TLED::Ein; }));
    EXPECT_EQ(recorder.said, QStringList {QStringLiteral("Alarm: Temperatur")});
    h.Tick(2);  // a standing alarm is not said again
    EXPECT_EQ(recorder.said.size(), 1);
    h.sim->command("clear temperature");
    ASSERT_TRUE(h.TickUntil([&] { return h.Child<TLED>("LEDTemp")->LEDEinAus() == TLED::Aus; }));
    EXPECT_EQ(recorder.said.value(1), QStringLiteral("Alarm beendet: Temperatur"));
}

// The reaction dialog's "..." buttons say whose program they choose, the
// name dialog's edits which input they name.
TEST(ScreenReader, ChoosersAndNameFieldsSayWhatTheyAreFor)
{
    MainWindowHarness h;
    h.Start();
    QMap<QString, QString> read;
    const auto readAll = [&read](QWidget* modal, const QStringList& controls, const QString& abort) {
        for (const QString& control : controls)
            read[control] = Read(FindControl<QWidget>(*modal, control.toLatin1().constData()), QAccessible::Name);
        FindControl<QPushButton>(*modal, abort.toLatin1().constData())->click();
    };
    WhenModal([&](QWidget* modal) { readAll(modal, {"Button1", "Button3", "Button9", "Button13"}, "BitBtn1"); });
    h.window->AlarmReaktionen1Click();
    WhenModal([&](QWidget* modal) {
        readAll(modal, {"P1Name", "P3Name", "D2Name", "B1Name", "M2Name", "SecName", "DoorName"}, "BitBtn2");
    });
    h.window->MName();
    const QMap<QString, QString> expected = {
        {"Button1", QStringLiteral("Programm wählen: Temp.-Alarm")},
        {"Button3", QStringLiteral("Programm wählen: Phase 1")},
        {"Button9", QStringLiteral("Programm wählen: Sicherheits-Alarm")},
        {"Button13", QStringLiteral("Programm wählen: Talvorn-Battery")},
        {"P1Name", QStringLiteral("Phasen 1")},
        {"P3Name", QStringLiteral("Phasen 3")},
        {"D2Name", QStringLiteral("Digitaleingänge 2")},
        {"B1Name", QStringLiteral("USV 1 Batterie")},
        {"M2Name", QStringLiteral("USV 2 Eingang")},
        {"SecName", QStringLiteral("Sicherheitskontakt")},
        {"DoorName", QStringLiteral("Türkontakt")},
    };
    EXPECT_EQ(read, expected);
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
