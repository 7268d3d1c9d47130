// The main window's menu commands of device set-up, reactions and
// recording, driven through their dialogs as an operator would.

#include "MainWindowHarness.h"

#include "../support/SmallTmpfs.h"

#include "app/recording/RecordingFile.h"
#include "app/setup/AlAkt.h"
#include "components/sfan.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSlider>

namespace rmk40::test {
namespace {

// Finds the button by its object name and clicks it as the mouse would. The ASSERT returns from
// this helper only, so after a missing button the calling handler still runs on.
void Click(QWidget* dialog, const char* button)
{
    auto* target = FindControl<QPushButton>(*dialog, button);
    ASSERT_NE(target, nullptr) << button;
    QTest::mouseClick(target, Qt::LeftButton);
}

// Callers dereference the result at once, so the name must exist in the dialog with exactly the
// type asked for.
template <typename T>
T* In(QWidget* dialog, const char* name)
{
    return FindControl<T>(*dialog, name);
}

QAction* Action(MainWindowHarness& h, const char* name)
{
    return h.Child<QAction>(name);
}

TEST(Reactions, RowSetInTheDialogStartsWhenItsAlarmBegins)
{
    MainWindowHarness h(1);
    h.Start(QStringLiteral("COM1"));
    h.Tick();
    // The handler is set up before the command, because the command runs the dialog modally and
    // returns only when it has closed. The same order holds for each dialog in these tests.
    WhenModal([](QWidget* dialog) {
        In<QLineEdit>(dialog, "HumReaktio")->setText(QStringLiteral("/opt/reaktion/feuchte"));
        In<QCheckBox>(dialog, "HA")->setChecked(true);
        Click(dialog, "Setzen");
    });
    h.window->AlarmReaktionen1Click();
    EXPECT_TRUE(h.window->State().SettingsChanged);

    h.sim->command("raise humidity");
    // AlarmState[0] is the humidity alarm and AlarmState[1] the temperature alarm. The simulator's
    // change reaches the window by polling, so the test ticks until it shows instead of counting
    // on one tick.
    ASSERT_TRUE(h.TickUntil([&] { return h.window->Alarms().AlarmState[0] == 1; }));
    h.Tick();  // the alarm lasts: no second start
    EXPECT_EQ(h.launcher.commandLines, QStringList {"/opt/reaktion/feuchte"});

    // Opening the dialog with a device forgets the standing alarms: the next
    // changed status logs and reacts to the humidity alarm once more.
    WhenModal([](QWidget* dialog) { Click(dialog, "BitBtn1"); });
    h.window->AlarmReaktionen1Click();
    EXPECT_EQ(h.window->Alarms().AlarmState[0], 0);
    h.Tick();  // unchanged status: nothing happens yet
    EXPECT_EQ(h.launcher.commandLines.size(), 1);
    h.sim->command("raise temperature");
    ASSERT_TRUE(h.TickUntil([&] { return h.window->Alarms().AlarmState[1] == 1; }));
    // Only the humidity row was given a program here, so the second start is that program again
    // and not one for the temperature alarm.
    EXPECT_EQ(h.launcher.commandLines.size(), 2);
    // Two begin lines without an OK line between them show that the alarm was forgotten, not
    // ended.
    EXPECT_EQ(QString::fromLatin1(h.Log()).count(QStringLiteral("Feuchtigkeit - Alarm !")), 2);
    EXPECT_FALSE(QString::fromLatin1(h.Log()).contains(QStringLiteral("Feuchtigkeit - OK !")));
}

TEST(InputNames, DemonstrationCacheUpdatesTheBoardAndTheReactionsDialog)
{
    MainWindowHarness h;
    h.Start();
    WhenModal([](QWidget* dialog) {
        In<QLineEdit>(dialog, "D1Name")->setText(QStringLiteral("Brandmelder Flur"));
        Click(dialog, "NameSet");
    });
    h.window->MName();
    EXPECT_EQ(h.Text("ATD1"), "Brandmelder Flur");
    EXPECT_FALSE(h.window->State().SettingsChanged);  // names are not settings

    // Filled inside the handler and compared after the command has returned. The capture by
    // reference holds because the dialog runs within this scope.
    QString reactionLabel;
    WhenModal([&reactionLabel](QWidget* dialog) {
        reactionLabel = In<QLabel>(dialog, "D1Label")->text();
        Click(dialog, "BitBtn1");
    });
    h.window->AlarmReaktionen1Click();
    EXPECT_EQ(reactionLabel, "Brandmelder Flur");
}

TEST(InputNames, DeviceNamesAreReadAgainAfterTheDialog)
{
    MainWindowHarness h(1);
    h.Start(QStringLiteral("COM1"));
    // The board reads the names once after the dialog; on a busy machine a
    // reply can be lost, and the operator would open the dialog again.
    const auto setTheName = [&h] {
        // The handler is set up anew on each call, since each attempt opens the dialog again.
        WhenModal([](QWidget* dialog) {
            In<QLineEdit>(dialog, "M2Name")->setText(QStringLiteral("USV 2 Netz Süd"));
            Click(dialog, "NameSet");
        });
        h.window->MName();
    };
    WaitFor([&h] { return h.Text("ATMain2") == QString::fromUtf8("USV 2 Netz Süd"); }, kGenerousDeadline, setTheName);
    // The device holds the name in Latin-1, where ü is the single byte FC. The literal is split
    // because "\xfcd" would be read as one longer hex escape that takes in the d.
    EXPECT_EQ(h.Dump()["name.1207"],
              "USV 2 Netz S\xfc"
              "d");
    EXPECT_EQ(h.Text("ATMain2"), QString::fromUtf8("USV 2 Netz Süd"));
}

TEST(Limits, DemonstrationModeMovesTheBarsAtOnce)
{
    MainWindowHarness h;
    h.Start();
    WhenModal([](QWidget* dialog) {
        In<QComboBox>(dialog, "FanComboBox")->setCurrentIndex(3);  // "40°C"
        Click(dialog, "SetBorder");
    });
    h.window->MBorder();
    EXPECT_EQ(h.window->Settings().TempFan, 3);
    EXPECT_TRUE(h.window->State().SettingsChanged);
    // The bar runs against the steps, with the highest limit at value 0: step 3 (40°C) stands at
    // 0, as step 2 (35°C) would stand at 1. It moves without a tick, while the label is checked
    // after one.
    EXPECT_EQ(h.Child<QSlider>("FanBar")->value(), 0);
    h.Tick();
    EXPECT_EQ(h.Text("TFan"), "40°C");
}

TEST(OutputCommands, DemonstrationTogglesSteerTheSimulation)
{
    MainWindowHarness h;
    h.Start();
    QAction* fan = Action(h, "FanSetM");
    h.window->FanSet();
    // The caption names what the next click does: AUTO while the fan is forced on, EIN once it is
    // released. The check mark shows the forced state.
    EXPECT_EQ(fan->text(), "Lüfter AUTO");
    EXPECT_TRUE(fan->isChecked());
    EXPECT_EQ(h.window->State().DemoCycle, 40);
    h.Tick(30);
    EXPECT_EQ(h.Child<TFAN>("FanStatus")->FANSet(), TFAN::FANEin);  // rests in the warm phase
    h.window->FanSet();
    EXPECT_EQ(fan->text(), "Lüfter EIN");
    EXPECT_FALSE(fan->isChecked());
    h.Tick();
    EXPECT_EQ(h.Child<TFAN>("FanStatus")->FANSet(), TFAN::FANAus);

    h.window->SecSet();
    // The security alarm shows and hides without a tick. isVisibleTo asks whether the label would
    // show along with its window, so the window itself need not be on screen.
    EXPECT_TRUE(h.Child<QLabel>("SecAlarm")->isVisibleTo(h.window.get()));
    EXPECT_EQ(Action(h, "SecSetM")->text(), "Sicherheitsalarm AUTO");
    h.window->SecSet();
    EXPECT_FALSE(h.Child<QLabel>("SecAlarm")->isVisibleTo(h.window.get()));
}

TEST(OutputCommands, DeviceDecidesTheCaption)
{
    MainWindowHarness h(1);
    h.Start(QStringLiteral("COM1"));
    QAction* digital = Action(h, "Dig1SetM");
    h.window->SetDig1();
    // The write goes on beside the window, so the caption is settled only once no write is
    // pending.
    ASSERT_TRUE(h.WaitForWrites());
    EXPECT_EQ(digital->text(), "Digitalausgang1 AUTO");
    EXPECT_TRUE(digital->isChecked());
    EXPECT_EQ(h.Dump()["forced.digital1"], "on");
    h.sim->command("fault silence on");
    h.window->SetDig1();  // not acknowledged
    ASSERT_TRUE(h.WaitForWrites());
    EXPECT_EQ(digital->text(), "Digitalausgang1 EIN");
    EXPECT_FALSE(digital->isChecked());
    h.sim->command("fault silence off");
    h.window->SetDig1();  // the driver still remembers "on": it releases
    ASSERT_TRUE(h.WaitForWrites());
    EXPECT_EQ(digital->text(), "Digitalausgang1 EIN");
    // The caption reads EIN before and after this click, so only the simulator's own state proves
    // that the release arrived.
    EXPECT_EQ(h.Dump()["forced.digital1"], "off");
}

// The tests call Start themselves, which lets them set the simulator's temperature or mount a disk
// before the window first polls.
class Recording : public ::testing::Test {
protected:
    // Starts a temperature recording at the given interval item.
    void StartRecording(int interval)
    {
        WhenModal([interval](QWidget* dialog) {
            In<QCheckBox>(dialog, "TempMess")->click();
            In<QComboBox>(dialog, "MessInt")->setCurrentIndex(interval);
            Click(dialog, "Start");
        });
        h.window->MMess();
    }
    // Splitting at the line feed leaves the carriage return on each line and an empty element
    // after the last break. A header with n recorded lines therefore gives n + 2 elements.
    QList<QByteArray> Lines() const { return FileBytes(h.dir.FilePath(RecordingFile::FileName())).split('\n'); }

    MainWindowHarness h {1};
};

TEST_F(Recording, ShortestIntervalRecordsOncePerDeviceTick)
{
    h.sim->command("temp 27C");
    h.Start(QStringLiteral("COM1"));
    h.Tick();
    StartRecording(0);  // "1s"
    EXPECT_TRUE(h.window->Settings().RecordingActive);
    EXPECT_TRUE(h.window->State().SettingsChanged);
    // At this interval the polling tick writes the lines, so Timer1 must stay off. Three ticks
    // take the count from 3 to 6.
    EXPECT_FALSE(h.window->Timer1().isActive());
    EXPECT_TRUE(h.Child<QLabel>("MessLab")->isVisibleTo(h.window.get()));
    ASSERT_EQ(Lines().size(), 3);  // header, the line written at the start, and the end
    EXPECT_EQ(Lines()[1], "\"21.12.99\",\"14:05:09\",27,,,,\r");
    h.Tick(3);
    EXPECT_EQ(Lines().size(), 6);
    EXPECT_FALSE(h.Child<QLabel>("MessLab")->isVisibleTo(h.window.get()));  // it blinks
}

TEST_F(Recording, LongerIntervalsRunTimer1AndClearingEndsTheRecording)
{
    h.Start(QStringLiteral("COM1"));
    h.Tick();
    StartRecording(1);  // "30s"
    EXPECT_TRUE(h.window->Timer1().isActive());
    EXPECT_EQ(h.window->Timer1().interval(), 30000);

    // View, Clear in the viewer, then Schließen: the recording ends.
    WhenModal([](QWidget* setup) {
        // Each handler is set up before the click that opens the next dialog, because that click
        // does not return until the inner dialog is done.
        WhenModal([](QWidget* viewer) {
            WhenModal([](QWidget* again) { Click(again, "Abort"); });
            Click(viewer, "Clear");
        });
        Click(setup, "View");
    });
    h.window->MMess();
    EXPECT_FALSE(h.window->Settings().RecordingActive);
    EXPECT_FALSE(h.window->Timer1().isActive());
    EXPECT_FALSE(h.Child<QLabel>("MessLab")->isVisibleTo(h.window.get()));
    EXPECT_EQ(FileBytes(h.dir.FilePath(RecordingFile::FileName())).size(), 103);
}

TEST_F(Recording, AStepThatCannotBeWrittenIsToldOnceAndRecordingGoesOn)
{
    // Mounted over the harness folder before the start, so that the recording file lands on the
    // small disk.
    SmallTmpfs disk(h.dir.Path());
    RMK40_REQUIRE_MOUNTED(disk);
    h.sim->command("temp 27C");
    h.Start(QStringLiteral("COM1"));
    h.Tick();
    ASSERT_TRUE(disk.Fill());
    StartRecording(1);  // "30s": the first step fails
    EXPECT_TRUE(h.window->Settings().RecordingActive);
    EXPECT_TRUE(h.window->Timer1().isActive());
    ASSERT_EQ(h.OpenMessageBoxes().size(), 1);
    const QString told = h.OpenMessageBoxes().first()->text();
    EXPECT_EQ(told,
              "Kann nicht nach " + h.dir.FilePath(RecordingFile::FileName())
                  + QString::fromUtf8(" schreiben: kein Speicherplatz mehr auf dem Datenträger"));
    EXPECT_FALSE(QFile::exists(h.dir.FilePath(RecordingFile::FileName())));  // no file without its header
    // The step is called directly instead of waiting 30 seconds for Timer1. It fails once with the
    // message still open and once after it was accepted, and neither failure may open another.
    EXPECT_EQ(h.window->MessInterval(), RecordingStep::Outcome::Failed);
    h.OpenMessageBoxes().first()->accept();
    EXPECT_EQ(h.window->MessInterval(), RecordingStep::Outcome::Failed);
    EXPECT_TRUE(h.OpenMessageBoxes().isEmpty());  // told once

    ASSERT_TRUE(disk.Free());
    EXPECT_EQ(h.window->MessInterval(), RecordingStep::Outcome::Written);  // Timer1's step
    // The failed steps left no file, so the first step that succeeds writes the header as well as
    // its line: header, line and end make 3.
    EXPECT_EQ(Lines().size(), 3);
    EXPECT_EQ(Lines()[1], "\"21.12.99\",\"14:05:09\",27,,,,\r");
}

TEST(RecordingDemo, StartShowsTheIndicatorButWritesNothing)
{
    MainWindowHarness h;
    h.Start();
    WhenModal([](QWidget* dialog) {
        In<QCheckBox>(dialog, "TempMess")->click();
        Click(dialog, "Start");
    });
    h.window->MMess();
    EXPECT_TRUE(h.Child<QLabel>("MessLab")->isVisibleTo(h.window.get()));
    h.Tick(2);
    // Not even the header is written without a device.
    EXPECT_FALSE(QFile::exists(h.dir.FilePath(RecordingFile::FileName())));
}

TEST(Keyboard, F10OpensTheFirstMenu)
{
    MainWindowHarness h;
    h.Start();
    h.window->show();
    h.window->activateWindow();
    // The shortcut needs the window to be the application's active one,
    // which a busy machine can make late.
    ASSERT_TRUE(WaitWithEvents([&] { return QApplication::activeWindow() == h.window.get(); }));
    QMenuBar* bar = h.window->menuBar();
    ASSERT_FALSE(bar->actions().isEmpty());
    // The caption is kept to show that opening the menu by key leaves its text unchanged.
    QAction* first = bar->actions().first();
    const QString caption = first->text();

    QTest::keyClick(h.window.get(), Qt::Key_F10);
    EXPECT_EQ(bar->activeAction(), first);
    ASSERT_NE(first->menu(), nullptr);
    EXPECT_TRUE(WaitWithEvents([first] { return first->menu()->isVisible(); }));
    EXPECT_EQ(first->text(), caption);
    // Closes the popup before the harness takes the window down.
    first->menu()->close();
}

}  // namespace
}  // namespace rmk40::test
