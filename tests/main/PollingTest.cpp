// The polling cycle against the simulated device, and its demonstration tick.

#include "MainWindowHarness.h"
#include "tests/support/SourceSettings.h"

#include "app/main/AlarmBoard.h"

#include "app/platform/DetachedProcessLauncher.h"
#include "app/settings/TextBuffer.h"
#include "components/Trend.h"
#include "components/sfan.h"
#include "components/sled.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QSlider>

namespace rmk40::test {
namespace {

class DevicePolling : public ::testing::Test {
protected:
    void SetUp() override
    {
        h.sim->command("temp 25C");
        h.sim->command("hum 40");
        h.Start(QStringLiteral("COM1"));
        ASSERT_FALSE(h.window->State().DemoMode);
        // The first answered tick always counts as a change.
        ASSERT_TRUE(h.TickUntil([this] { return h.window->Alarms().PreviousAlarmStatus[0] != '\0'; }));
    }

    TLED::TLEDEinAusType Led(const char* name) { return h.Child<TLED>(name)->LEDEinAus(); }
    QStringList LogLines() const
    {
        return QString::fromLatin1(h.Log()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }

    MainWindowHarness h {1};
};

TEST_F(DevicePolling, AlarmBeginsAndEnds)
{
    MonitorSettings& settings = h.window->Settings();
    CopyText(test::Program(settings, test::Kind::Humidity), "/opt/reaktion/feuchte \"Schrank 1\"");
    test::Switch(settings, test::Kind::Humidity) = true;
    CopyText(test::Program(settings, test::Kind::Temperature), "/opt/reaktion/temperatur");
    test::Switch(settings, test::Kind::Temperature) = false;     // disabled: never started
    test::Switch(settings, test::Kind::DigitalInput, 1) = true;  // enabled without a program: nothing to start
    ASSERT_EQ(h.beeper.beeps, 0);
    ASSERT_EQ(Led("LEDHum"), TLED::Aus);

    // A tick whose alarm query went unanswered beeps and logs nothing, so
    // ticking until the change is seen keeps every count exact.
    h.sim->command("raise humidity");
    ASSERT_TRUE(h.TickUntil([&] { return Led("LEDHum") == TLED::Ein; }));
    EXPECT_EQ(h.beeper.beeps, 1);
    ASSERT_EQ(h.launcher.commandLines.size(), 1);
    EXPECT_EQ(h.launcher.starts[0].program, "/opt/reaktion/feuchte");
    EXPECT_EQ(h.launcher.starts[0].arguments, QStringList {"Schrank 1"});

    // A second alarm while the first lasts: one beep per "1", one new line.
    h.sim->command("raise temperature");
    h.sim->command("input digital1 on");
    ASSERT_TRUE(h.TickUntil([&] { return Led("LEDTemp") == TLED::Ein; }));
    EXPECT_EQ(h.beeper.beeps, 4);
    EXPECT_EQ(h.launcher.commandLines.size(), 1);
    EXPECT_EQ(Led("LEDTemp"), TLED::Ein);
    EXPECT_EQ(Led("LEDD1"), TLED::Ein);

    h.sim->command("clear all");
    h.sim->command("input digital1 off");
    ASSERT_TRUE(h.TickUntil([&] { return Led("LEDHum") == TLED::Aus; }));
    for (const char* led : {"LEDHum", "LEDTemp", "LEDD1"})
        EXPECT_EQ(Led(led), TLED::Aus) << led;
    EXPECT_EQ(h.beeper.beeps, 4);

    const QStringList lines = LogLines();
    const QString digital1 = h.Text("ATD1");  // the name the device holds
    const QStringList expected = {
        "21.12.99 at 14:05:09: Feuchtigkeit - Alarm !",     "21.12.99 at 14:05:09: Temperatur - Alarm !",
        "21.12.99 at 14:05:09: " + digital1 + " - Alarm !", "21.12.99 at 14:05:09: Feuchtigkeit - OK !",
        "21.12.99 at 14:05:09: Temperatur - OK !",          "21.12.99 at 14:05:09: " + digital1 + " - OK !",
    };
    EXPECT_EQ(lines, expected);
    EXPECT_TRUE(h.Log().endsWith("\r\n"));
}

// Every begin and end line also goes to the desktop, once, with its source.
TEST_F(DevicePolling, AlarmBeginsAndEndsAreNotified)
{
    using Notice = RecordingAlarmNotifier::Notice;
    h.sim->command("raise temperature");
    h.Tick(2);
    h.sim->command("clear temperature");
    h.Tick(2);
    h.sim->command("raise temperature");
    h.Tick();
    const QString stamp = QStringLiteral("21.12.99 at 14:05:09: ");
    const QList<Notice> expected = {
        {1, true, stamp + "Temperatur - Alarm !"},
        {1, false, stamp + "Temperatur - OK !"},
        {1, true, stamp + "Temperatur - Alarm !"},
    };
    EXPECT_EQ(h.notifier.notices, expected);
    EXPECT_EQ(LogLines().size(), expected.size());
}

TEST_F(DevicePolling, UnchangedStatusTouchesNoFile)
{
    h.sim->command("raise security");
    ASSERT_TRUE(h.TickUntil([&] { return h.window->Alarms().AlarmState[14] == 1; }));
    const QString log = h.dir.FilePath(QStringLiteral("RMK40ERR.LOG"));
    const QByteArray before = h.Log();
    ASSERT_TRUE(before.contains("Sicherheits - Alarm !"));
    QFile::remove(log);
    h.Tick(3);
    EXPECT_FALSE(QFileInfo::exists(log));  // not even opened
    EXPECT_EQ(h.beeper.beeps, 1);
}

TEST_F(DevicePolling, PositionsNineAndTenAloneWriteNoLine)
{
    const QString log = h.dir.FilePath(QStringLiteral("RMK40ERR.LOG"));
    QFile::remove(log);
    h.sim->command("raise spare9");
    ASSERT_TRUE(h.TickUntil([&] { return h.window->Alarms().PreviousAlarmStatus[9] == '1'; }));
    EXPECT_TRUE(QFileInfo::exists(log));  // opened and closed
    EXPECT_TRUE(h.Log().isEmpty());
    EXPECT_EQ(h.beeper.beeps, 0);
}

TEST_F(DevicePolling, UnansweredAlarmQueryIsNoNews)
{
    h.sim->command("raise humidity");
    ASSERT_TRUE(h.TickUntil([&] { return LogLines().size() == 1; }));
    h.sim->command("fault drop 1");  // the tick's first reply is the alarm list
    h.Tick();
    EXPECT_EQ(Led("LEDHum"), TLED::Ein);
    EXPECT_EQ(h.window->Alarms().AlarmState[0], 1);
    EXPECT_STREQ(h.window->Alarms().PreviousAlarmStatus, "1000X0000000000");
    h.Tick();
    EXPECT_EQ(LogLines(), QStringList {"21.12.99 at 14:05:09: Feuchtigkeit - Alarm !"});
}

TEST_F(DevicePolling, UnwritableEventLogIsToldWhilePollingGoesOn)
{
    const QString log = h.dir.FilePath(QStringLiteral("RMK40ERR.LOG"));
    ASSERT_TRUE(QFile::remove(log));
    ASSERT_TRUE(QDir().mkdir(log));  // cannot be appended to
    CopyText(test::Program(h.window->Settings(), test::Kind::Temperature), "/opt/reaktion/temperatur");
    test::Switch(h.window->Settings(), test::Kind::Temperature) = true;
    h.window->show();

    // A box run from inside the tick would hold it until closed: the guard
    // closes it late, so that such a fault fails the test instead of hanging it.
    bool heldTheTick = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&heldTheTick] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            heldTheTick = true;
            box->reject();
        }
    });
    guard.start(20000);
    h.sim->command("raise humidity");
    ASSERT_TRUE(h.TickUntil([&] { return h.window->Alarms().AlarmState[0] == 1; }));
    guard.stop();
    EXPECT_FALSE(heldTheTick);
    ASSERT_EQ(h.OpenMessageBoxes().size(), 1);
    QMessageBox* box = h.OpenMessageBoxes().first();
    EXPECT_TRUE(box->text().startsWith("Kann nicht nach " + h.dir.FilePath(EventLog::FileName()) + " schreiben"))
        << box->text().toStdString();
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);

    // The polling timer's ticks go on under the open box: values change,
    // the next alarm is processed and its reaction starts; no second box.
    h.sim->command("temp 31C");
    h.sim->command("raise temperature");
    h.window->Timer2().start();
    EXPECT_TRUE(WaitWithEvents(
        [&] { return h.Text("Temp") == QStringLiteral("31°C") && h.window->Alarms().AlarmState[1] == 1; }));
    h.window->Timer2().stop();
    EXPECT_EQ(Led("LEDTemp"), TLED::Ein);
    ASSERT_EQ(h.launcher.starts.size(), 1);
    EXPECT_EQ(h.launcher.starts[0].program, "/opt/reaktion/temperatur");
    EXPECT_EQ(h.OpenMessageBoxes(), QList<QMessageBox*> {box});

    // Once the log takes lines again, the two kept lines follow in order.
    box->accept();
    ASSERT_TRUE(QDir().rmdir(log));
    h.Tick();
    EXPECT_EQ(
        LogLines(),
        (QStringList {"21.12.99 at 14:05:09: Feuchtigkeit - Alarm !", "21.12.99 at 14:05:09: Temperatur - Alarm !"}));
    EXPECT_TRUE(h.OpenMessageBoxes().isEmpty());
}

TEST(AlarmStatusText, OnlyFifteenMarksAreNews)
{
    const struct {
        const char* text;
        bool news;
    } cases[] = {
        {"1000X0000000000", true},
        {"000000000000000", true},
        {"XXXXXXXXXXXXXXX", true},
        {"", false},
        {"077", false},
        {"1000X000000000", false},
        {"1000X00000000000", false},
        {"1000Y0000000000", false},
        {"1000 0000000000", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsAlarmStatus(c.text), c.news) << c.text;
}

TEST_F(DevicePolling, ValuesChartsAndThresholdsFollowTheDevice)
{
    h.sim->command("temp 31C");
    h.sim->command("hum 57");
    h.sim->command("phases 229 231 244");
    h.sim->command("threshold 1011 095");
    h.sim->command("threshold 2404 122");
    h.sim->command("threshold 2402 095");
    // Until a tick with every exchange answered.
    ASSERT_TRUE(h.TickUntil([&] {
        return h.Text("Temp") == "31°C" && h.Text("Humin") == "57%" && h.Text("Phase1") == "229V"
            && h.Text("Phase2") == "231V" && h.Text("TFan") == "35°C" && h.Text("TAlarm") == "50°C"
            && h.Text("HAlarm") == "95%";
    }));
    EXPECT_EQ(h.Text("Temp"), "31°C");
    EXPECT_EQ(h.Text("Humin"), "57%");
    EXPECT_EQ(h.Text("Phase1"), "229V");
    EXPECT_EQ(h.Text("Phase2"), "231V");
    EXPECT_EQ(h.Text("Phase3"), "n.a.");  // phase 3 not in use: no query, no value
    EXPECT_EQ(h.Child<QSlider>("FanBar")->value(), 1);
    EXPECT_EQ(h.Text("TFan"), "35°C");
    EXPECT_EQ(h.Child<QSlider>("TAlarmBar")->value(), 0);
    EXPECT_EQ(h.Text("TAlarm"), "50°C");
    EXPECT_EQ(h.Child<QSlider>("HumAlarmBar")->value(), 0);
    EXPECT_EQ(h.Text("HAlarm"), "95%");
    EXPECT_FALSE(h.window->State().SettingsChanged);  // the device's values are no operator change
    EXPECT_EQ(h.window->Settings().TempFan, 0);

    const auto* temperature = h.Child<TTrend>("TrendTemp");
    EXPECT_EQ(temperature->Values()[99], 31);
    EXPECT_EQ(temperature->TwinValues()[99], 50);
    EXPECT_EQ(h.Child<TTrend>("TrendP1")->Values()[99], 229);
    EXPECT_EQ(h.Child<TTrend>("TrendP3")->Values()[99], 0);  // cleared at start, never fed
}

TEST_F(DevicePolling, OutputMarksAndFan)
{
    h.sim->command("threshold 1011 077");
    h.sim->command("temp 30C");
    h.sim->command("input security on");
    ASSERT_TRUE(h.TickUntil([&] {
        return h.Child<TFAN>("FanStatus")->FANSet() == TFAN::FANEin
            && h.Child<QLabel>("SecAlarm")->isVisibleTo(h.window.get());
    }));
    EXPECT_EQ(h.Child<TFAN>("FanStatus")->FANSet(), TFAN::FANEin);
    EXPECT_TRUE(h.Child<QLabel>("FanAlarm")->isVisibleTo(h.window.get()));
    EXPECT_TRUE(h.Child<QLabel>("SecAlarm")->isVisibleTo(h.window.get()));
    EXPECT_FALSE(h.Child<QLabel>("D1Alarm")->isVisibleTo(h.window.get()));
    h.sim->command("temp 20C");
    h.sim->command("input security off");
    ASSERT_TRUE(h.TickUntil([&] {
        return h.Child<TFAN>("FanStatus")->FANSet() == TFAN::FANAus
            && !h.Child<QLabel>("SecAlarm")->isVisibleTo(h.window.get());
    }));
    EXPECT_EQ(h.Child<TFAN>("FanStatus")->FANSet(), TFAN::FANAus);
    EXPECT_FALSE(h.Child<QLabel>("FanAlarm")->isVisibleTo(h.window.get()));
    EXPECT_FALSE(h.Child<QLabel>("SecAlarm")->isVisibleTo(h.window.get()));
}

TEST_F(DevicePolling, BarMovedByTheOperatorSetsTheDevice)
{
    QSlider* bar = h.Child<QSlider>("HumAlarmBar");
    bar->setFocus();
    QTest::keyClick(bar, Qt::Key_Up);  // towards the top: the higher threshold
    EXPECT_EQ(h.window->Settings().HumAlarm, 1);
    EXPECT_TRUE(h.window->State().SettingsChanged);
    ASSERT_TRUE(h.WaitForWrites());
    EXPECT_EQ(h.Dump()["threshold.2402"], "095");
    ASSERT_TRUE(h.TickUntil([&] { return h.Child<TTrend>("TrendHum")->TwinValues()[99] == 95; }));
    EXPECT_EQ(h.Text("HAlarm"), "95%");
    EXPECT_EQ(h.Child<TTrend>("TrendHum")->TwinValues()[99], 95);
}

TEST(ReactionProgram, StartsOnceAsADetachedProcess)
{
    MainWindowHarness h(1);
    DetachedProcessLauncher realLauncher;
    h.window.reset();
    h.window = std::make_unique<TForm1>(
        MonitorPlatform {realLauncher, h.beeper, h.screenSaver, h.help, h.clock, h.notifier});
    h.Start(QStringLiteral("COM1"));
    const QString script = h.dir.FilePath(QStringLiteral("reaktion.sh"));
    const QString out = h.dir.FilePath(QStringLiteral("started.txt"));
    ASSERT_TRUE(WriteFileBytes(script, "#!/bin/sh\necho \"$1\" >> \"$2\"\n"));
    QFile(script).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    CopyText(test::Program(h.window->Settings(), test::Kind::Security), (script + " Sicherheit " + out).toStdString());
    test::Switch(h.window->Settings(), test::Kind::Security) = true;

    h.sim->command("raise security");
    ASSERT_TRUE(h.TickUntil([&] { return h.window->Alarms().AlarmState[14] == 1; }));
    h.Tick(2);  // the alarm lasts: no second start
    // The detached program runs in its own time; a busy machine may take long.
    EXPECT_TRUE(WaitWithEvents([&] { return FileBytes(out).endsWith('\n'); }));
    EXPECT_EQ(FileBytes(out), "Sicherheit\n");
}

// A reaction that does not start is told: a line after its alarm's begin
// line and the status bar. The settings file's notice in a fresh folder's
// temperature row is never started as a program.
TEST_F(DevicePolling, ReactionThatDoesNotStartIsLoggedAndShown)
{
    MonitorSettings& settings = h.window->Settings();
    ASSERT_EQ(TextOf(test::Program(settings, test::Kind::Temperature)),
              "INI-File not found !");  // no settings file here
    test::Switch(settings, test::Kind::Temperature) = true;
    CopyText(test::Program(settings, test::Kind::Humidity), "/opt/fehlt/feuchte");
    test::Switch(settings, test::Kind::Humidity) = true;
    h.launcher.result = false;
    h.launcher.failure = QStringLiteral("Programm /opt/fehlt/feuchte nicht gefunden");

    h.sim->command("raise humidity");
    h.sim->command("raise temperature");
    ASSERT_TRUE(h.TickUntil([&] { return Led("LEDHum") == TLED::Ein && Led("LEDTemp") == TLED::Ein; }));
    EXPECT_EQ(h.launcher.commandLines, QStringList {"/opt/fehlt/feuchte"});
    const QString notStarted = QStringLiteral(": Reaktion nicht gestartet: ");
    EXPECT_EQ(
        LogLines(),
        (QStringList {
            "21.12.99 at 14:05:09: Feuchtigkeit - Alarm !",
            "21.12.99 at 14:05:09: Feuchtigkeit - Alarm !" + notStarted + "Programm /opt/fehlt/feuchte nicht gefunden",
            "21.12.99 at 14:05:09: Temperatur - Alarm !",
            "21.12.99 at 14:05:09: Temperatur - Alarm !" + notStarted + "kein Programm eingetragen",
        }));
    EXPECT_EQ(h.Status(), "21.12.99 at 14:05:09: Temperatur - Alarm !" + notStarted + "kein Programm eingetragen");
    EXPECT_EQ(TextOf(test::Program(settings, test::Kind::Temperature)), "INI-File not found !");  // kept as it was
}

TEST(DemoPolling, FanCycleAndThresholdCaptions)
{
    MainWindowHarness h;
    h.Start();
    auto* fan = h.Child<TFAN>("FanStatus");
    h.Tick();
    EXPECT_EQ(fan->FANSet(), TFAN::FANEin);  // counter at 40
    EXPECT_EQ(h.window->State().DemoCycle, 39);
    h.Tick(18);
    EXPECT_EQ(fan->FANSet(), TFAN::FANEin);
    h.Tick();  // 21 -> 20 -> 19: two values, the fan goes off
    EXPECT_EQ(fan->FANSet(), TFAN::FANAus);
    EXPECT_EQ(h.window->State().DemoCycle, 19);
    h.Tick(19);
    EXPECT_EQ(h.window->State().DemoCycle, 40);  // a full cycle of 39 ticks
    EXPECT_EQ(h.Text("Temp"), "23°C");           // design caption kept
    EXPECT_EQ(h.Text("Phase3"), "n.a.");
    const int phase1 = h.Child<TTrend>("TrendP1")->Values()[99];
    EXPECT_GE(phase1, 216);
    EXPECT_LE(phase1, 218);

    // The bars drive the captions in demonstration mode; no device is asked.
    QSlider* bar = h.Child<QSlider>("FanBar");
    bar->setFocus();
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(bar, Qt::Key_Up);
    EXPECT_EQ(h.window->Settings().TempFan, 3);
    EXPECT_TRUE(h.window->State().SettingsChanged);
    EXPECT_EQ(h.Text("TFan"), "25°C");  // the handler leaves the caption to the tick
    h.Tick();
    EXPECT_EQ(h.Text("TFan"), "40°C");
}

}  // namespace
}  // namespace rmk40::test
