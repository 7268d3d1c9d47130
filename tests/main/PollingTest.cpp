// The polling cycle against the simulated device, and its demonstration tick.

#include "MainWindowHarness.h"

#include "app/platform/DetachedProcessLauncher.h"
#include "app/settings/TextBuffer.h"
#include "components/Trend.h"
#include "components/sfan.h"
#include "components/sled.h"

#include <QAction>
#include <QFileInfo>
#include <QSlider>
#include <QThread>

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
        h.Tick();  // the first tick always counts as a change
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
    CopyText(settings.HAlarmF, "/opt/reaktion/feuchte \"Schrank 1\"");
    settings.HAlarmE = true;
    CopyText(settings.TAlarmF, "/opt/reaktion/temperatur");
    settings.TAlarmE = false;  // disabled: never started
    settings.D1AlarmE = true;  // enabled without a program: nothing to start
    ASSERT_EQ(h.beeper.beeps, 0);
    ASSERT_EQ(Led("LEDHum"), TLED::Aus);

    h.sim->command("raise humidity");
    h.Tick();
    EXPECT_EQ(Led("LEDHum"), TLED::Ein);
    EXPECT_EQ(h.beeper.beeps, 1);
    ASSERT_EQ(h.launcher.commandLines.size(), 1);
    EXPECT_EQ(h.launcher.starts[0].program, "/opt/reaktion/feuchte");
    EXPECT_EQ(h.launcher.starts[0].arguments, QStringList {"Schrank 1"});

    // A second alarm while the first lasts: one beep per "1", one new line.
    h.sim->command("raise temperature");
    h.sim->command("input digital1 on");
    h.Tick();
    EXPECT_EQ(h.beeper.beeps, 4);
    EXPECT_EQ(h.launcher.commandLines.size(), 1);
    EXPECT_EQ(Led("LEDTemp"), TLED::Ein);
    EXPECT_EQ(Led("LEDD1"), TLED::Ein);

    h.sim->command("clear all");
    h.sim->command("input digital1 off");
    h.Tick();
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
    h.Tick();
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
    h.Tick();
    EXPECT_TRUE(QFileInfo::exists(log));  // opened and closed
    EXPECT_TRUE(h.Log().isEmpty());
    EXPECT_EQ(h.beeper.beeps, 0);
}

TEST_F(DevicePolling, UnansweredAlarmQueryIsNoNews)
{
    h.sim->command("raise humidity");
    h.Tick();
    ASSERT_EQ(LogLines().size(), 1);
    h.sim->command("fault drop 1");  // the tick's first reply is the alarm list
    h.Tick();
    EXPECT_EQ(Led("LEDHum"), TLED::Ein);
    EXPECT_EQ(h.window->State().AlarmState[0], 1);
    EXPECT_STREQ(h.window->State().PreviousAlarmStatus, "1000X0000000000");
    h.Tick();
    EXPECT_EQ(LogLines(), QStringList {"21.12.99 at 14:05:09: Feuchtigkeit - Alarm !"});
}

TEST_F(DevicePolling, ValuesChartsAndThresholdsFollowTheDevice)
{
    h.sim->command("temp 31C");
    h.sim->command("hum 57");
    h.sim->command("phases 229 231 244");
    h.sim->command("threshold 1011 095");
    h.sim->command("threshold 2404 122");
    h.sim->command("threshold 2402 095");
    h.Tick();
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
    h.Tick();
    EXPECT_EQ(h.Child<TFAN>("FanStatus")->FANSet(), TFAN::FANEin);
    EXPECT_TRUE(h.Child<QLabel>("FanAlarm")->isVisibleTo(h.window.get()));
    EXPECT_TRUE(h.Child<QLabel>("SecAlarm")->isVisibleTo(h.window.get()));
    EXPECT_FALSE(h.Child<QLabel>("D1Alarm")->isVisibleTo(h.window.get()));
    h.sim->command("temp 20C");
    h.sim->command("input security off");
    h.Tick();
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
    EXPECT_EQ(h.Dump()["threshold.2402"], "095");
    h.Tick();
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
    CopyText(h.window->Settings().SecAlarmF, (script + " Sicherheit " + out).toStdString());
    h.window->Settings().SecAlarmE = true;

    h.sim->command("raise security");
    h.Tick(3);
    for (int i = 0; i < 100 && !QFileInfo::exists(out); ++i)
        QThread::msleep(20);
    QThread::msleep(100);
    EXPECT_EQ(FileBytes(out), "Sicherheit\n");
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
