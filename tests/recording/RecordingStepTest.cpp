// The recording step: the line format, the column rule, absent phases, and
// the recording file's creation and error report.

#include "RecordingTestSupport.h"

#include "app/recording/RecordingFile.h"
#include "app/recording/RecordingStep.h"
#include "cabinet/DemoDevice.h"

#include "tests/support/FakeDevice.h"
#include "tests/support/SmallTmpfs.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <functional>

namespace rmk40::test {
namespace {

// Runs a real RecordingStep against fake readings, a fake cabinet and a scratch file. The member
// order matters, because members are built in the order declared: cycle comes before demoCabinet,
// which is built from it, and step comes last because it takes settings, readings and the file
// path.
class RecordingStepTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        settings.RecordingActive = true;
        // Lines() cuts off as many bytes as the header has, so the file has to begin with it.
        scratch.Write(Header());
    }

    // Runs one step with the marks given as text, at a fixed time of day. The date can vary, and
    // demo switches to the demonstration device.
    RecordingStep::Outcome Step(const char* status = AllPresent, const QString& date = QStringLiteral("21.12.99"),
                                bool demo = false)
    {
        const StatusMarks buffer = StatusBuffer(status);
        // The cast gives both branches of the conditional the common type Device.
        return step.MessInterval(demo ? static_cast<const Device&>(demoCabinet) : cabinet,
                                 AlarmStatus::FromBuffer(buffer.data()), date, QStringLiteral("14:03:07"));
    }
    // The file's content after the header line.
    QByteArray Lines() const { return scratch.Read().mid(Header().size()); }

    ScratchDir scratch;
    MonitorSettings settings;
    FakeReadings readings;
    FakeDevice cabinet;
    std::int32_t cycle = 40;
    DemoDevice demoCabinet {cycle};
    QStringList reports;
    // Collects the text of each failure the step passes on, so that tests can count the reports as
    // well as read them.
    RecordingStep step {settings, readings,
                        [this](const FileResult& failure) { reports << QString::fromStdString(failure.Text()); },
                        scratch.FilePath()};
};

// A channel that is not chosen and one whose reading stays inside its band both leave an empty
// field, so later values keep their columns.
TEST_F(RecordingStepTest, WritesTheColumnsOfTheChosenChannels)
{
    settings.Temp = true;  // always: 23
    settings.P1 = true;    // only outside 220..235, reading 230 inside
    settings.P1Grenz = true;
    settings.P2 = true;
    settings.P3 = true;
    EXPECT_EQ(Step(), RecordingStep::Outcome::Written);
    const QByteArray expected = "\"21.12.99\",\"14:03:07\",23,,,229,231,\r\n";
    EXPECT_EQ(Lines(), expected);
    // Without the line end: 22 bytes for date and time with their quotes and commas, 3 for "23,",
    // 2 for the empty humidity and phase 1 fields, and 4 each for 229 and 231.
    EXPECT_EQ(expected.size() - 2, 35);
}

TEST_F(RecordingStepTest, NoChannelRecordedWritesNothingButAsksTheDevice)
{
    EXPECT_EQ(Step(), RecordingStep::Outcome::NoValue);
    EXPECT_EQ(scratch.Read(), Header());
    // The phases are queried whether or not they are chosen for recording; the settings only
    // decide what goes into the line.
    EXPECT_EQ(readings.phaseQueries, (std::vector<int> {0, 1, 2}));
}

// Temperature is the one chosen channel, so a reading inside the band leaves no value at all and
// no line is added. 20 and 35 count as inside; 19 and 36 are the first readings to be written.
TEST_F(RecordingStepTest, OutsideTheBandBothLimitsBelongToTheBand)
{
    settings.Temp = true;
    settings.TempGrenz = true;  // band 20..35 by default
    const struct {
        int reading;
        QByteArray line;
    } cases[] = {
        {20, {}},
        {27, {}},
        {35, {}},
        {19, "\"21.12.99\",\"14:03:07\",19,,,,,\r\n"},
        {36, "\"21.12.99\",\"14:03:07\",36,,,,,\r\n"},
        {-5, "\"21.12.99\",\"14:03:07\",-5,,,,,\r\n"},
    };
    for (const auto& c : cases) {
        // Starting from the bare header keeps the line of one case out of the next.
        scratch.Write(Header());
        readings.temperature = c.reading;
        Step();
        EXPECT_EQ(Lines(), c.line) << c.reading;
    }
}

// Positions 2, 3 and 4 of the status text, counted from 0, mark phases 1, 2 and 3 as absent with
// an X. An absent phase loses its field altogether, unlike an unchosen one, so the phases after it
// move one field to the left.
TEST_F(RecordingStepTest, AbsentPhasesLeaveNoColumnAndAreNotAsked)
{
    settings.P1 = settings.P2 = settings.P3 = true;
    const struct {
        const char* status;
        QByteArray line;
        std::vector<int> asked;
    } cases[] = {
        {"0000X0000000000", "\"21.12.99\",\"14:03:07\",,,230,229,\r\n", {0, 1}},  // six fields
        {"000X00000000000", "\"21.12.99\",\"14:03:07\",,,230,231,\r\n", {0, 2}},  // phase 3 in the sixth
        {"00XXX0000000000", {}, {}},
    };
    for (const auto& c : cases) {
        scratch.Write(Header());
        // The fake adds to this list on every query, so it is emptied for each case.
        readings.phaseQueries.clear();
        Step(c.status);
        EXPECT_EQ(Lines(), c.line) << c.status;
        EXPECT_EQ(readings.phaseQueries, c.asked) << c.status;
    }
}

TEST_F(RecordingStepTest, MarksAreReadAtFixedPlacesBehindAnEmptyStatus)
{
    // After an unanswered alarm query the terminator stands at position 0 and
    // the previous marks stay behind it.
    settings.P3 = true;
    StatusMarks buffer = StatusBuffer("0000X0000000000");
    // Only the first byte changes; the X for phase 3 still stands at position 4. Step() could not
    // build this buffer, because it copies text up to the terminator.
    buffer[0] = '\0';
    step.MessInterval(cabinet, AlarmStatus::FromBuffer(buffer.data()), QStringLiteral("21.12.99"),
                      QStringLiteral("14:03:07"));
    // Phase 3 is left out although the status reads as an empty string, so the mark behind the
    // terminator still counts. Being the only chosen channel, it leaves nothing to write.
    EXPECT_EQ(readings.phaseQueries, (std::vector<int> {0, 1}));
    EXPECT_EQ(scratch.Read(), Header());
}

// A reading of 0 is a value, not an empty field. It makes the line just one byte longer than a
// line without values, 28 against 27 before the line end.
TEST_F(RecordingStepTest, ASingleCharacterInTheLastColumnIsWritten)
{
    settings.P3 = true;
    settings.P3Grenz = true;
    readings.phases[2] = 0;
    EXPECT_EQ(Step(), RecordingStep::Outcome::Written);
    EXPECT_EQ(Lines(), "\"21.12.99\",\"14:03:07\",,,,,0,\r\n");
}

// Whether a line holds values cannot be told from its length, which varies with the date. With
// "1.2.99" a line holding 23 has 27 bytes before its line end, as many as a line without values
// under an eight-character date.
TEST_F(RecordingStepTest, ALongerDateDoesNotWriteLinesWithoutValues)
{
    for (const QString& date : {QStringLiteral("21.12.1999"), QStringLiteral("1999-12-21"), QStringLiteral("1.2.99")}) {
        settings.Temp = false;
        EXPECT_EQ(Step(AllPresent, date), RecordingStep::Outcome::NoValue) << date.toStdString();
        settings.Temp = true;
        EXPECT_EQ(Step(AllPresent, date), RecordingStep::Outcome::Written) << date.toStdString();
    }
    EXPECT_EQ(Lines(),
              "\"21.12.1999\",\"14:03:07\",23,,,,,\r\n"
              "\"1999-12-21\",\"14:03:07\",23,,,,,\r\n"
              "\"1.2.99\",\"14:03:07\",23,,,,,\r\n");
}

// Idle differs from NoValue in that the step ends before any phase is queried, which the empty
// query list at the end shows.
TEST_F(RecordingStepTest, NothingInDemonstrationModeOrWhenOff)
{
    settings.Temp = settings.Hum = settings.P1 = true;
    EXPECT_EQ(Step(AllPresent, QStringLiteral("21.12.99"), true), RecordingStep::Outcome::Idle);
    settings.RecordingActive = false;
    EXPECT_EQ(Step(), RecordingStep::Outcome::Idle);
    EXPECT_EQ(scratch.Read(), Header());
    EXPECT_TRUE(readings.phaseQueries.empty());
}

TEST_F(RecordingStepTest, TextsAreWrittenInWindows1252)
{
    settings.Temp = true;
    step.MessInterval(cabinet, AlarmStatus::FromText(AllPresent), QStringLiteral("Dez\u00E9"), QStringLiteral("x"));
    // The accented letter takes the single byte E9, where UTF-8 would need two.
    EXPECT_EQ(Lines(), "\"Dez\xE9\",\"x\",23,,,,,\r\n");
}

TEST_F(RecordingStepTest, AMissingFileIsCreatedWithItsHeader)
{
    // SetUp has already written the file, so it must go first.
    ASSERT_TRUE(QFile::remove(scratch.FilePath()));
    settings.Hum = true;
    EXPECT_EQ(Step(), RecordingStep::Outcome::Written);
    EXPECT_EQ(scratch.Read(), Header() + "\"21.12.99\",\"14:03:07\",,45,,,,\r\n");
    // Creating the file is part of a normal step and is not reported as an error.
    EXPECT_TRUE(reports.isEmpty());
}

TEST_F(RecordingStepTest, AFileErrorIsReportedOnceUntilAStepSucceeds)
{
    settings.Temp = true;
    ASSERT_TRUE(QFile::remove(scratch.FilePath()));
    ASSERT_TRUE(QDir().mkdir(scratch.FilePath()));  // a directory cannot be appended to
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Step(), RecordingStep::Outcome::Failed);
    // Three failed steps give one report; the later ones still return Failed but stay silent.
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports[0], "Kann nicht nach " + scratch.FilePath() + " schreiben: ist ein Ordner");
    EXPECT_TRUE(step.FailureReported());

    ASSERT_TRUE(QDir().rmdir(scratch.FilePath()));
    EXPECT_EQ(Step(), RecordingStep::Outcome::Written);
    // A written line resets the flag, so the next failure is reported again.
    EXPECT_FALSE(step.FailureReported());

    ASSERT_TRUE(QFile::remove(scratch.FilePath()));
    ASSERT_TRUE(QDir().mkdir(scratch.FilePath()));
    Step();
    Step();
    // The two steps just made fail for the same reason and add one report to the first.
    EXPECT_EQ(reports.size(), 2);
}

// Earlier content is replaced, not kept below the header. HeaderLine() comes without its line end,
// hence 101 bytes against 103 in the file.
TEST(RecordingFileTest, ClearLeavesTheHeaderLineOnly)
{
    ScratchDir scratch;
    scratch.Write("old contents\r\n");
    EXPECT_TRUE(RecordingFile(scratch.FilePath()).Clear().Ok());
    EXPECT_EQ(scratch.Read(), Header());
    EXPECT_EQ(scratch.Read().size(), 103);
    EXPECT_EQ(RecordingFile::HeaderLine().size(), 101);
}

TEST_F(RecordingStepTest, AFullDiskKeepsWholeLinesAndTheRecordingGoesOnAfter)
{
    SmallTmpfs disk(QFileInfo(scratch.FilePath()).absolutePath());
    RMK40_REQUIRE_MOUNTED(disk);
    settings.Temp = true;
    // Six bytes short of a block: the line begun fits only in part.
    const QByteArray old = Header() + QByteArray(4090 - Header().size() - 2, ',') + "\r\n";
    // Written before the disk is filled, since the test needs a complete old file whose last block
    // still has a little room.
    scratch.Write(old);
    ASSERT_TRUE(disk.Fill());
    EXPECT_EQ(Step(), RecordingStep::Outcome::Failed);
    EXPECT_EQ(Step(), RecordingStep::Outcome::Failed);
    EXPECT_EQ(reports,
              QStringList {"Kann nicht nach " + scratch.FilePath()
                           + QString::fromUtf8(" schreiben: kein Speicherplatz mehr auf dem Datenträger")});
    // The new line needs 31 bytes and only 6 fit, so the part written has to be taken back for the
    // file to equal its old content.
    EXPECT_EQ(scratch.Read(), old);

    ASSERT_TRUE(disk.Free());
    EXPECT_EQ(Step(), RecordingStep::Outcome::Written);
    // The new line follows directly, with no trace of the two failed attempts.
    EXPECT_EQ(scratch.Read(), old + "\"21.12.99\",\"14:03:07\",23,,,,,\r\n");
}

// A read-only disk refuses the line and the viewer's clear; a folder that
// is gone refuses the file's creation. The file keeps what it had.
TEST_F(RecordingStepTest, AFailedStepOrClearNamesTheFileAndTheSystemsReason)
{
    const QString folder = QFileInfo(scratch.FilePath()).absolutePath();
    SmallTmpfs disk(folder);
    RMK40_REQUIRE_MOUNTED(disk);
    settings.Temp = true;
    scratch.Write(Header());
    // The folder has to be made while the disk can still be written, before the first case locks
    // it.
    ASSERT_TRUE(QDir(folder).mkdir("sub"));
    const QString gone = folder + "/sub/RMK40MES.DBL";
    const struct {
        const char* what;
        // Called when its case is reached, not when the table is built. The order counts: the
        // second case first lifts the write protection set by the first, or the folder could not
        // be removed.
        std::function<bool()> make;
        QString path;
        QString reason;
    } cases[] = {
        {"read-only disk", [&disk] { return disk.SetReadOnly(true); }, scratch.FilePath(),
         QString::fromUtf8("Datenträger ist schreibgeschützt")},
        {"missing folder", [&] { return disk.SetReadOnly(false) && QDir(folder + "/sub").removeRecursively(); }, gone,
         QStringLiteral("Datei oder Ordner nicht gefunden")},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(c.make()) << c.what;
        QStringList told;
        // Each case needs its own step, because the path is fixed on construction and a step that
        // has reported a failure stays silent until it succeeds.
        RecordingStep failing {settings, readings,
                               [&told](const FileResult& failure) { told << QString::fromStdString(failure.Text()); },
                               c.path};
        EXPECT_EQ(failing.MessInterval(cabinet, AlarmStatus::FromText(AllPresent), QStringLiteral("21.12.99"),
                                       QStringLiteral("14:03:07")),
                  RecordingStep::Outcome::Failed)
            << c.what;
        const QString text = "Kann nicht nach " + c.path + " schreiben: " + c.reason;
        EXPECT_EQ(told, QStringList {text}) << c.what;
        // Clear() returns the same text that the step reports, so both name the path and the
        // reason alike.
        EXPECT_EQ(QString::fromStdString(RecordingFile(c.path).Clear().Text()), text) << c.what;
        EXPECT_EQ(scratch.Read(), Header()) << c.what;
    }
}

// Only the missing part of the line end is added: both bytes after a bare cut, the line feed alone
// after a carriage return, nothing after a whole line. The cut line itself stays as it is. An
// existing empty file gets the line without a header.
TEST_F(RecordingStepTest, AfterACutOffLastLineTheNewLineStartsALineOfItsOwn)
{
    settings.Temp = true;
    const QByteArray added = "\"21.12.99\",\"14:03:07\",23,,,,,\r\n";
    const QByteArray cut = Header() + "\"25.12.26\",\"21:23:51\",26,,230,226,22";
    const struct {
        QByteArray old;
        QByteArray expected;
    } cases[] = {
        {cut, cut + "\r\n" + added},
        {cut + "\r", cut + "\r\n" + added},
        {cut + "\r\n", cut + "\r\n" + added},
        {QByteArray(), added},
    };
    for (const auto& c : cases) {
        scratch.Write(c.old);
        EXPECT_EQ(Step(), RecordingStep::Outcome::Written);
        EXPECT_EQ(scratch.Read(), c.expected) << c.old.right(12).toStdString();
    }
}

// A file left empty here would count as existing, and later steps would add lines to it without a
// header. The failed creation therefore removes the file, and the next step that succeeds writes
// header and line together.
TEST_F(RecordingStepTest, AHeaderThatDoesNotFitLeavesNoFile)
{
    ASSERT_TRUE(QFile::remove(scratch.FilePath()));
    SmallTmpfs disk(QFileInfo(scratch.FilePath()).absolutePath());
    RMK40_REQUIRE_MOUNTED(disk);
    settings.Temp = true;
    ASSERT_TRUE(disk.Fill());
    EXPECT_EQ(Step(), RecordingStep::Outcome::Failed);
    EXPECT_FALSE(QFile::exists(scratch.FilePath()));

    ASSERT_TRUE(disk.Free());
    EXPECT_EQ(Step(), RecordingStep::Outcome::Written);
    EXPECT_EQ(scratch.Read(), Header() + "\"21.12.99\",\"14:03:07\",23,,,,,\r\n");
}

}  // namespace
}  // namespace rmk40::test
