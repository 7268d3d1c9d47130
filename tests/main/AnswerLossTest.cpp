// The monitor when the device stops answering and comes back: the simulator
// is ended under the polling window and started again behind the same port
// name, a symbolic link the test re-points as a by-id link is.

#include "MainWindowHarness.h"
#include "tests/support/SourceSettings.h"

#include "app/recording/RecordingFile.h"
#include "app/settings/TextBuffer.h"
#include "components/Trend.h"
#include "components/sled.h"
#include "tests/support/FakeDevice.h"

#include <QDir>

#include <cstdio>

namespace rmk40::test {
namespace {

constexpr int kDeadlineMs = 30'000;

class AnswerLoss : public ::testing::Test {
protected:
    void SetUp() override
    {
        linkPath_ = h.dir.FilePath(QStringLiteral("rmk40-com1")).toStdString();
        StartSimulator({"name 1201 Netz A", "raise humidity"});
        ::setenv("RMK40_COM1", linkPath_.c_str(), 1);
        h.Start(QStringLiteral("COM1"));
        ASSERT_FALSE(h.window->State().DemoMode);
        StartRecording();
        h.Tick();
        ASSERT_EQ(Initialised(), h.Status());
        ASSERT_EQ(LogLines(), QStringList {Line("Feuchtigkeit - Alarm !")});
    }

    // A fresh simulated device behind the link, set up by the commands.
    void StartSimulator(const std::vector<std::string>& commands)
    {
        sim_ = std::make_unique<rmk40sim::PtyServer>(SteadySimulator());
        ASSERT_TRUE(sim_->start()) << sim_->lastError();
        for (const std::string& command :
             {std::string("temp 25C"), std::string("hum 40"), std::string("phases 230 229 0")})
            sim_->command(command);
        for (const std::string& command : commands)
            ASSERT_EQ(sim_->command(command).rfind("OK", 0), 0u) << command;
        const std::string fresh = linkPath_ + ".new";
        ::unlink(fresh.c_str());
        ASSERT_EQ(::symlink(sim_->slavePath().c_str(), fresh.c_str()), 0);
        ASSERT_EQ(std::rename(fresh.c_str(), linkPath_.c_str()), 0);
    }

    // Temperature, humidity and both phases at the shortest interval.
    void StartRecording()
    {
        ASSERT_TRUE(WriteFileBytes(h.dir.FilePath(RecordingFile::FileName()),
                                   RecordingFile::HeaderLine() + RecordingFile::LineBreak()));
        MonitorSettings& settings = h.window->Settings();
        settings.Temp = settings.Hum = settings.P1 = settings.P2 = true;
        settings.RecordingActive = true;
        h.window->Timer1().setInterval(1000);
    }

    bool TickUntil(const std::function<bool()>& done) { return h.TickUntil(done, kDeadlineMs); }

    QStringList LogLines() const
    {
        return QString::fromLatin1(h.Log()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
    QList<QByteArray> RecordedLines() const
    {
        QList<QByteArray> lines = FileBytes(h.dir.FilePath(RecordingFile::FileName())).split('\n');
        lines.removeFirst();  // the header
        lines.removeAll(QByteArray());
        return lines;
    }
    static QString Line(const char* text) { return QStringLiteral("21.12.99 at 14:05:09: ") + QString::fromUtf8(text); }
    static QString Initialised() { return QStringLiteral("RMK40 an COM1 initialisiert"); }
    static QString NotAnswering() { return QStringLiteral("Keine Antwort von der RMK40 an COM1"); }
    TLED::TLEDEinAusType Led(const char* name) { return h.Child<TLED>(name)->LEDEinAus(); }

    MainWindowHarness h;
    std::string linkPath_;
    std::unique_ptr<rmk40sim::PtyServer> sim_;
};

TEST_F(AnswerLoss, LostAndFoundAgainIsLoggedOnceAndNothingFalseIsShownOrRecorded)
{
    sim_.reset();  // the cable is cut

    // One tick without answers is still within the rule.
    h.Tick();
    EXPECT_EQ(h.Status(), Initialised());
    EXPECT_EQ(h.Text("Temp"), QStringLiteral("25°C"));
    ASSERT_TRUE(TickUntil([this] { return h.Status() == NotAnswering(); }));

    const QString dash = QStringLiteral("\u2014");
    EXPECT_EQ(h.Text("Temp"), dash);
    EXPECT_EQ(h.Text("Humin"), dash);
    EXPECT_EQ(h.Text("Phase1"), dash);
    EXPECT_EQ(h.Text("Phase2"), dash);
    EXPECT_EQ(h.Text("Phase3"), QStringLiteral("n.a.")) << "phase 3 is not in use";
    for (const char* led : {"LEDHum", "LEDTemp", "LEDP1", "LEDSec", "LEDD1"})
        EXPECT_EQ(Led(led), TLED::Deact) << led;
    for (const char* chart : {"TrendTemp", "TrendHum", "TrendP1", "TrendP2"})
        EXPECT_TRUE(h.Child<TTrend>(chart)->NewestIsGap()) << chart;
    EXPECT_FALSE(h.Child<TTrend>("TrendP3")->NewestIsGap()) << "a phase not in use gets no slots";

    // The outage goes on: one line for it, no alarm ends.
    h.Tick(2);
    EXPECT_EQ(LogLines(), (QStringList {Line("Feuchtigkeit - Alarm !"), Line("Verbindung zur RMK40 unterbrochen !")}));

    // Back behind the same name, renamed, with an alarm begun meanwhile and
    // the humidity alarm still standing.
    StartSimulator({"name 1201 Netz B", "raise humidity", "raise temperature"});
    ASSERT_TRUE(TickUntil([this] { return h.Status() == Initialised(); }));
    EXPECT_EQ(h.Text("ATP1"), QStringLiteral("Netz B"));
    EXPECT_EQ(h.Text("Temp"), QStringLiteral("25°C"));
    EXPECT_EQ(h.Text("Phase1"), QStringLiteral("230V"));
    EXPECT_EQ(Led("LEDTemp"), TLED::Ein);
    EXPECT_EQ(Led("LEDHum"), TLED::Ein);
    EXPECT_EQ(Led("LEDP1"), TLED::Aus);
    EXPECT_EQ(Led("LEDP3"), TLED::Deact);
    EXPECT_FALSE(h.Child<TTrend>("TrendTemp")->NewestIsGap());
    h.Tick(2);
    EXPECT_EQ(LogLines(),
              (QStringList {Line("Feuchtigkeit - Alarm !"), Line("Verbindung zur RMK40 unterbrochen !"),
                            Line("Verbindung zur RMK40 wiederhergestellt"), Line("Temperatur - Alarm !")}));
    EXPECT_EQ(h.beeper.beeps, 1 + 2) << "the one changed status after the return beeps for both alarms";

    // Only answered ticks were recorded, each with the device's readings.
    const QList<QByteArray> recorded = RecordedLines();
    ASSERT_GE(recorded.size(), 3);
    for (const QByteArray& line : recorded)
        EXPECT_EQ(line, "\"21.12.99\",\"14:05:09\",25,40,230,229,\r");
}

// A device that falls silent on a port that stays: every failed attempt
// leaves the port as it found it, so a later one can take it again.
TEST_F(AnswerLoss, ADeviceSilentBehindAnOpenPortIsFoundAgain)
{
    sim_->command("fault silence on");
    ASSERT_TRUE(TickUntil([this] { return h.Status() == NotAnswering(); }));
    h.Tick(2);  // failed re-initialisations against the silent device
    EXPECT_EQ(h.Status(), NotAnswering());
    sim_->command("fault silence off");
    ASSERT_TRUE(TickUntil([this] { return h.Status() == Initialised(); }));
    EXPECT_EQ(h.Text("Temp"), QStringLiteral("25°C"));
    EXPECT_EQ(LogLines(),
              (QStringList {Line("Feuchtigkeit - Alarm !"), Line("Verbindung zur RMK40 unterbrochen !"),
                            Line("Verbindung zur RMK40 wiederhergestellt")}));
}

// A reply lost now and then, even a whole tick without answers, does not
// count as the device gone.
TEST_F(AnswerLoss, ASingleLostReplyOrSilentTickDoesNotTripIt)
{
    for (const char* fault : {"fault drop 1", "fault drop 3", "fault silence on"}) {
        sim_->command(fault);
        h.Tick();
        sim_->command("fault silence off");
        h.Tick();
        EXPECT_EQ(h.Status(), Initialised()) << fault;
        EXPECT_EQ(h.Text("Temp"), QStringLiteral("25°C")) << fault;
    }
    EXPECT_EQ(LogLines(), QStringList {Line("Feuchtigkeit - Alarm !")});
    for (const QByteArray& line : RecordedLines())
        EXPECT_EQ(line, "\"21.12.99\",\"14:05:09\",25,40,230,229,\r");
}

// The same rule for the reaction programs, on a scripted cabinet.
class AnswerLossReactions : public ::testing::Test {
protected:
    void SetUp() override
    {
        Answer("1000X0000000000");
        fake_.names[NamedInput::Digital1] = "Rauchmelder";
        h_.window = std::make_unique<TForm1>(
            MonitorPlatform {h_.launcher, h_.beeper, h_.screenSaver, h_.help, h_.clock, h_.notifier}, fake_);
        h_.Start(QStringLiteral("COM1"));
        ASSERT_FALSE(h_.window->State().DemoMode);
        MonitorSettings& settings = h_.window->Settings();  // after the start, which reads the settings file
        CopyText(test::Program(settings, test::Kind::Humidity), "/opt/reaktion/feuchte");
        CopyText(test::Program(settings, test::Kind::Temperature), "/opt/reaktion/temperatur");
        test::Switch(settings, test::Kind::Humidity) = test::Switch(settings, test::Kind::Temperature) = true;
    }

    void Answer(const std::string& status)
    {
        fake_.SetStatus(status);
        const bool answers = !status.empty();
        fake_.temperature = answers ? rmk40::Answer<int>(24) : NoAnswer;
        fake_.humidity = answers ? rmk40::Answer<int>(50) : NoAnswer;
        for (const Threshold which : {Threshold::Fan, Threshold::TemperatureAlarm, Threshold::HumidityAlarm})
            fake_.thresholds[which] = answers ? rmk40::Answer<int>(0) : NoAnswer;
        fake_.phases
            = {answers ? rmk40::Answer<int>(230) : NoAnswer, answers ? rmk40::Answer<int>(231) : NoAnswer, NoAnswer};
    }

    // A recording of the temperature into a file with just its header line.
    QString RecordTemperature()
    {
        const QString file = h_.dir.FilePath(RecordingFile::FileName());
        EXPECT_TRUE(WriteFileBytes(file, RecordingFile::HeaderLine() + RecordingFile::LineBreak()));
        MonitorSettings& settings = h_.window->Settings();
        settings.Temp = true;
        settings.RecordingActive = true;
        return file;
    }

    FakeDevice fake_;  // outlives the window
    MainWindowHarness h_ {1};
};

TEST_F(AnswerLossReactions, OnlyAnAlarmBegunDuringTheOutageStartsItsProgram)
{
    h_.Tick();
    ASSERT_EQ(h_.launcher.commandLines, QStringList {"/opt/reaktion/feuchte"});

    Answer("");
    fake_.opens = false;
    h_.Tick(3);
    ASSERT_EQ(h_.Status(), QStringLiteral("Keine Antwort von der RMK40 an COM1"));
    EXPECT_EQ(h_.launcher.commandLines.size(), 1);
    fake_.TakeRequests();

    // Back, renamed, with the temperature alarm begun meanwhile.
    Answer("1100X0000000000");
    fake_.names[NamedInput::Digital1] = "Rauchmelder Keller";
    fake_.opens = true;
    h_.Tick();
    const std::vector<std::string> requests = fake_.TakeRequests();
    ASSERT_GE(requests.size(), 2u);
    EXPECT_EQ(requests[0], "Close");
    EXPECT_EQ(requests[1], "Open 0");
    EXPECT_EQ(h_.Text("ATD1"), QStringLiteral("Rauchmelder Keller"));
    EXPECT_EQ(h_.launcher.commandLines, (QStringList {"/opt/reaktion/feuchte", "/opt/reaktion/temperatur"}));
    h_.Tick(2);
    EXPECT_EQ(h_.launcher.commandLines.size(), 2);
}

// The recording timer's steps between ticks: none while the device does not
// answer, and none right after a tick without answers.
TEST_F(AnswerLossReactions, TheRecordingTimerWritesOnlyAfterAnsweredTicks)
{
    const QString file = RecordTemperature();
    h_.Tick();
    ASSERT_EQ(h_.window->MessInterval(), RecordingStep::Outcome::Written);
    const QByteArray before = FileBytes(file);

    Answer("");
    h_.Tick();
    EXPECT_EQ(h_.window->MessInterval(), RecordingStep::Outcome::Idle) << "within the rule's grace";
    h_.Tick();
    EXPECT_EQ(h_.window->MessInterval(), RecordingStep::Outcome::Idle) << "not answering";
    EXPECT_EQ(FileBytes(file), before);

    Answer("1000X0000000000");
    h_.Tick();
    EXPECT_EQ(h_.window->MessInterval(), RecordingStep::Outcome::Written);
    EXPECT_EQ(FileBytes(file), before + "\"21.12.99\",\"14:05:09\",24,,,,\r\n");
}

// A device that falls silent between two ticks: the timer's step reads the
// library's 0s, and the status asked after them tells that they were no
// answers. The polling cycle's own step asks nothing more.
TEST_F(AnswerLossReactions, TheRecordingTimerWritesNoLineForADeviceSilentSinceTheLastTick)
{
    const QString file = RecordTemperature();
    h_.Tick();
    const QByteArray before = FileBytes(file);

    Answer("");
    fake_.TakeRequests();
    EXPECT_EQ(h_.window->MessInterval(), RecordingStep::Outcome::Unanswered);
    EXPECT_EQ(FileBytes(file), before);
    const std::vector<std::string> requests = fake_.TakeRequests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back(), "Status");

    Answer("1000X0000000000");
    fake_.TakeRequests();
    EXPECT_EQ(h_.window->MessInterval(RecordingStep::Trigger::PollingCycle), RecordingStep::Outcome::Written);
    for (const std::string& request : fake_.TakeRequests())
        EXPECT_NE(request, "Status") << "the polling cycle's step asks no status of its own";
}

}  // namespace
}  // namespace rmk40::test
