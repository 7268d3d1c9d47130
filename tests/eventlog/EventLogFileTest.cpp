/*
 * Runs the event log on real files in throwaway directories and compares the exact bytes on disk.
 * Lines are built by BeginLine or EndLine, which take their stamp from a clock the tests move by
 * hand, and handed to Append. When a write fails, they wait inside the log until WritePending gets
 * them out or a successful Clear drops them. Failures are made real, by a folder in the file's
 * place or a small disk that is full or read-only. The file name is relative, so the current
 * directory decides which log is meant.
 */
#include "app/eventlog/EventLog.h"

#include "tests/support/PlatformFakes.h"
#include "tests/support/ScopedCurrentDirectory.h"
#include "tests/support/SmallTmpfs.h"

#include <QDir>
#include <QFile>

#include <functional>

#include <gtest/gtest.h>

namespace rmk40 {
namespace {

// The marker keeps a log that is missing or cannot be opened apart from an empty one. Without the
// Text flag, CR LF comes back as written.
QByteArray ReadLog()
{
    QFile file("RMK40ERR.LOG");
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

bool WriteLog(const QByteArray& bytes)
{
    QFile file("RMK40ERR.LOG");
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Every test runs in a fresh current directory with the clock at
// 21.12.1999 14:05:09 and the German date and time settings.
class EventLogTest : public ::testing::Test {
protected:
    // A failure here skips the test body, which would otherwise write its log into whatever
    // directory the tests were started from.
    void SetUp() override { ASSERT_TRUE(directory_.IsValid()); }

    test::ScopedCurrentDirectory directory_;
    // Must stay declared before log_, which is built from it. Moving clock_.now later changes the
    // stamps of lines built after that, so log_ works on this very object.
    test::FixedClock clock_ {QDateTime(QDate(1999, 12, 21), QTime(14, 5, 9))};
    EventLog log_ {clock_, DateTimeFormat(QLocale(QLocale::German, QLocale::Germany))};
};

// The expected text is split after \xB4 because C++ would otherwise read the c of "clock" as one
// more hex digit.
TEST_F(EventLogTest, ClearInAFreshDirectoryWritesTheOneLineInWindows1252)
{
    EXPECT_TRUE(log_.Clear().Ok());
    // The acute accent is the byte 180, the line ends with CR LF.
    EXPECT_EQ(ReadLog(),
              QByteArray("Cleared on 21.12.99 at 14:05:09 o\xB4"
                         "clock !\r\n"));
}

TEST_F(EventLogTest, ClearTruncatesAnOldLog)
{
    // 5002 old bytes against a clear line of 43: without truncation the rest of the old log would
    // show up behind it.
    ASSERT_TRUE(WriteLog(QByteArray(5000, 'x') + "\r\n"));
    EXPECT_TRUE(log_.Clear().Ok());
    EXPECT_EQ(ReadLog(),
              QByteArray("Cleared on 21.12.99 at 14:05:09 o\xB4"
                         "clock !\r\n"));
}

TEST_F(EventLogTest, TickLinesFollowTheClearLineInOrder)
{
    ASSERT_TRUE(log_.Clear().Ok());
    clock_.now = clock_.now.addSecs(2);
    // Both lines are built at the same clock time and share the stamp 14:05:11. Position 0 has a
    // fixed text, while 13 takes the name passed in.
    const FileResult first = log_.Append({log_.EndLine(0, {}), log_.EndLine(13, QString::fromUtf8("Containertür"))});
    EXPECT_TRUE(first.Ok());
    EXPECT_TRUE(first.Text().empty());
    clock_.now = clock_.now.addSecs(2);
    EXPECT_TRUE(log_.Append({log_.BeginLine(14, {})}).Ok());

    EXPECT_EQ(ReadLog(),
              QByteArray("Cleared on 21.12.99 at 14:05:09 o\xB4"
                         "clock !\r\n"
                         "21.12.99 at 14:05:11: Feuchtigkeit - OK !\r\n"
                         "21.12.99 at 14:05:11: Containert\xFC"
                         "r - OK !\r\n"
                         "21.12.99 at 14:05:13: Sicherheits - Alarm !\r\n"));
}

TEST_F(EventLogTest, AppendCreatesAMissingLog)
{
    EXPECT_TRUE(log_.Append({log_.BeginLine(1, {})}).Ok());
    EXPECT_EQ(ReadLog(), QByteArray("21.12.99 at 14:05:09: Temperatur - Alarm !\r\n"));
}

TEST_F(EventLogTest, AppendKeepsWhatIsThere)
{
    ASSERT_TRUE(WriteLog("old line\r\n"));
    EXPECT_TRUE(log_.Append({log_.BeginLine(2, "Phase 1")}).Ok());
    EXPECT_EQ(ReadLog(), QByteArray("old line\r\n21.12.99 at 14:05:09: Phase 1 - Alarm !\r\n"));
}

TEST_F(EventLogTest, TickWithoutLinesLeavesTheContentAlone)
{
    // Positions 9 and 10 changing alone: the file is opened and closed only.
    ASSERT_TRUE(WriteLog("old line\r\n"));
    EXPECT_TRUE(log_.Append({log_.BeginLine(9, "x"), log_.EndLine(10, "y")}).Ok());
    EXPECT_TRUE(log_.Append({}).Ok());
    EXPECT_EQ(ReadLog(), QByteArray("old line\r\n"));
}

TEST_F(EventLogTest, CharactersOutsideTheCodePageBecomeQuestionMarks)
{
    EXPECT_TRUE(log_.Append({log_.BeginLine(11, QString::fromUtf8("Tür €→"))}).Ok());
    // The code page has the euro sign as 0x80 but no arrow, so just the arrow is replaced.
    EXPECT_EQ(ReadLog(), QByteArray("21.12.99 at 14:05:09: T\xFCr \x80? - Alarm !\r\n"));
}

// Every failed write says which file and why, at each tick of a lasting
// fault (the main window tells it once); the file keeps what it had.
TEST_F(EventLogTest, AFailedWriteNamesTheFileAndTheSystemsReason)
{
    test::SmallTmpfs disk(directory_.Path());
    RMK40_REQUIRE_MOUNTED(disk);
    ASSERT_TRUE(WriteLog("old line\r\n"));
    ASSERT_TRUE(QDir().mkdir("sub"));
    // The faults are made in table order and pile up. The read-only disk comes last, because the
    // folder changes of the earlier cases would fail on it.
    const struct {
        const char* what;
        std::function<bool()> make;
        const char* path;
        const char* text;
    } cases[] = {
        {"missing folder", [] { return QDir("sub").removeRecursively(); }, "sub/RMK40ERR.LOG",
         "Kann nicht nach sub/RMK40ERR.LOG schreiben: Datei oder Ordner nicht gefunden"},
        {"folder in the file's place", [] { return QDir().mkdir("RMK40ERR.LOG.d"); }, "RMK40ERR.LOG.d",
         "Kann nicht nach RMK40ERR.LOG.d schreiben: ist ein Ordner"},
        {"read-only disk", [&disk] { return disk.SetReadOnly(true); }, "RMK40ERR.LOG",
         "Kann nicht nach RMK40ERR.LOG schreiben: Datentr\xc3\xa4ger ist schreibgesch\xc3\xbctzt"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(c.make()) << c.what;
        EventLog log(clock_, DateTimeFormat(QLocale(QLocale::German, QLocale::Germany)), c.path);
        for (int tick = 0; tick < 2; ++tick)
            EXPECT_EQ(log.Append({log.BeginLine(1, {})}).Text(), c.text) << c.what;
        // A Clear that fails must not drop what waits: the two ticks left one line each, so two
        // are still pending after it.
        EXPECT_EQ(log.Clear().Text(), c.text) << c.what;
        EXPECT_EQ(log.PendingLines(), 2u) << c.what;
        EXPECT_EQ(ReadLog(), QByteArray("old line\r\n")) << c.what;
    }
    ASSERT_TRUE(disk.SetReadOnly(false));
}

TEST_F(EventLogTest, LinesThatCannotBeWrittenWaitAndFollowInOrder)
{
    // A folder under the log's name makes every open for writing fail, even for root, whom
    // permission bits would not stop.
    ASSERT_TRUE(QDir().mkdir("RMK40ERR.LOG"));
    EXPECT_FALSE(log_.Append({log_.BeginLine(0, {})}).Ok());
    clock_.now = clock_.now.addSecs(2);
    EXPECT_FALSE(log_.Append({log_.EndLine(0, {}), log_.BeginLine(1, {})}).Ok());
    EXPECT_FALSE(log_.WritePending().Ok());
    // One line from the first Append and two from the second; the failed WritePending neither
    // loses nor doubles them.
    EXPECT_EQ(log_.PendingLines(), 3u);

    ASSERT_TRUE(QDir().rmdir("RMK40ERR.LOG"));
    // Lines keep the stamp of the moment they were built: the first is written with 14:05:09
    // although the clock now stands at 14:05:11.
    const FileResult later = log_.WritePending();
    EXPECT_TRUE(later.Ok());
    EXPECT_EQ(later.Text(), "");
    EXPECT_EQ(log_.PendingLines(), 0u);
    EXPECT_EQ(ReadLog(),
              QByteArray("21.12.99 at 14:05:09: Feuchtigkeit - Alarm !\r\n"
                         "21.12.99 at 14:05:11: Feuchtigkeit - OK !\r\n"
                         "21.12.99 at 14:05:11: Temperatur - Alarm !\r\n"));

    // Nothing waiting: the file is not even opened.
    ASSERT_TRUE(QFile::remove("RMK40ERR.LOG"));
    EXPECT_TRUE(log_.WritePending().Ok());
    EXPECT_FALSE(QFile::exists("RMK40ERR.LOG"));
}

TEST_F(EventLogTest, AtMostTheLastThousandLinesWait)
{
    ASSERT_TRUE(QDir().mkdir("RMK40ERR.LOG"));
    const int lines = static_cast<int>(EventLog::PendingLimit) + 5;
    // Each name is its running number, which shows later which lines were dropped. With a limit of
    // 1000, 1005 lines are appended, 0 to 4 are lost, and 5 to 1004 remain.
    for (int i = 0; i < lines; ++i)
        EXPECT_FALSE(log_.Append({log_.BeginLine(2, QString::number(i))}).Ok());
    EXPECT_EQ(log_.PendingLines(), EventLog::PendingLimit);
    ASSERT_TRUE(QDir().rmdir("RMK40ERR.LOG"));
    EXPECT_TRUE(log_.WritePending().Ok());
    const QList<QByteArray> written = ReadLog().split('\n');
    // Splitting at LF leaves an empty piece after the last line, hence one more than the limit;
    // the last real line is therefore at size - 2 and still ends in CR.
    ASSERT_EQ(written.size(), lines - 5 + 1);
    EXPECT_EQ(written.first(), "21.12.99 at 14:05:09: 5 - Alarm !\r");
    EXPECT_EQ(written[written.size() - 2], "21.12.99 at 14:05:09: " + QByteArray::number(lines - 1) + " - Alarm !\r");
}

TEST_F(EventLogTest, AClearDropsTheLinesThatWaited)
{
    ASSERT_TRUE(QDir().mkdir("RMK40ERR.LOG"));
    EXPECT_FALSE(log_.Append({log_.BeginLine(1, {})}).Ok());
    ASSERT_TRUE(QDir().rmdir("RMK40ERR.LOG"));
    // The waiting alarm belongs to the time before the clear, so it must not turn up behind the
    // clear line once writing works again.
    ASSERT_TRUE(log_.Clear().Ok());
    EXPECT_EQ(log_.PendingLines(), 0u);
    EXPECT_TRUE(log_.Append({log_.EndLine(1, {})}).Ok());
    EXPECT_EQ(ReadLog(),
              QByteArray("Cleared on 21.12.99 at 14:05:09 o\xB4"
                         "clock !\r\n"
                         "21.12.99 at 14:05:09: Temperatur - OK !\r\n"));
}

TEST_F(EventLogTest, AFullDiskKeepsWholeLinesAndTheLinesFollowLater)
{
    test::SmallTmpfs disk(directory_.Path());
    RMK40_REQUIRE_MOUNTED(disk);
    // Six bytes short of a block: the line begun fits only in part.
    const QByteArray old = QByteArray(4088, 'x') + "\r\n";
    ASSERT_TRUE(WriteLog(old));
    ASSERT_TRUE(disk.Fill());
    const FileResult first = log_.Append({log_.BeginLine(0, {}), log_.BeginLine(1, {})});
    EXPECT_EQ(first.Text(),
              "Kann nicht nach RMK40ERR.LOG schreiben: kein Speicherplatz mehr auf dem Datentr\xc3\xa4ger");
    // Of the first new line, six bytes would still fit (4090 + 6 = 4096). They must not stay
    // behind, or the later retry would follow a torn line.
    EXPECT_EQ(ReadLog(), old);
    EXPECT_FALSE(log_.Append({log_.EndLine(0, {})}).Ok());

    ASSERT_TRUE(disk.Free());
    EXPECT_TRUE(log_.WritePending().Ok());
    EXPECT_EQ(ReadLog(),
              old
                  + "21.12.99 at 14:05:09: Feuchtigkeit - Alarm !\r\n"
                    "21.12.99 at 14:05:09: Temperatur - Alarm !\r\n"
                    "21.12.99 at 14:05:09: Feuchtigkeit - OK !\r\n");
}

TEST_F(EventLogTest, LoadAfterClearShowsTheClearLine)
{
    ASSERT_TRUE(log_.Clear().Ok());
    const EventLog::LoadResult loaded = log_.Load();
    EXPECT_TRUE(loaded.result.Ok());
    EXPECT_EQ(loaded.text, QString::fromUtf8("Cleared on 21.12.99 at 14:05:09 o´clock !\n"));
}

TEST_F(EventLogTest, LoadDecodesWindows1252)
{
    ASSERT_TRUE(WriteLog("a\r\nContainert\xFCr\r\n\x80"));
    // CR LF becomes a plain line feed, and a last line without an ending gets none added.
    EXPECT_EQ(log_.Load().text, QString::fromUtf8("a\nContainertür\n€"));
}

TEST_F(EventLogTest, LoadOfAnEmptyLogGivesEmptyText)
{
    ASSERT_TRUE(WriteLog({}));
    const EventLog::LoadResult loaded = log_.Load();
    // An empty log is a valid one; unlike a missing file, it loads without an error text.
    EXPECT_TRUE(loaded.result.Ok());
    EXPECT_TRUE(loaded.text.isEmpty());
}

TEST_F(EventLogTest, MissingOrUnreadableLogCannotBeOpened)
{
    EXPECT_EQ(log_.Load().result.Text(),
              "Kann Datei RMK40ERR.LOG nicht \xc3\xb6"
              "ffnen: Datei oder Ordner nicht gefunden");
    ASSERT_TRUE(QDir().mkdir("RMK40ERR.LOG"));
    EXPECT_EQ(log_.Load().result.Text(),
              "Kann Datei RMK40ERR.LOG nicht \xc3\xb6"
              "ffnen: ist ein Ordner");
}

TEST_F(EventLogTest, OversizedLogShowsItsEndFromAWholeLine)
{
    ASSERT_TRUE(WriteLog("first line\r\nsecond line\r\nthird\r\n"));
    // The last 20 bytes begin inside "second line".
    const EventLog::LoadResult loaded = log_.Load(20);
    // The file has 12 + 13 + 7 = 32 bytes, so the last 20 start at offset 12, the "s" of "second".
    // Everything up to the next line end is dropped, which leaves the third line.
    EXPECT_TRUE(loaded.result.Ok());
    EXPECT_EQ(loaded.text, QStringLiteral("third\n"));
    EXPECT_EQ(log_.Load(1000).text, QStringLiteral("first line\nsecond line\nthird\n"));
}

TEST_F(EventLogTest, FileIsTakenFromTheCurrentDirectoryOfEachAccess)
{
    ASSERT_TRUE(log_.Append({log_.BeginLine(1, {})}).Ok());
    test::ScopedCurrentDirectory other;
    ASSERT_TRUE(other.IsValid());
    // The new current directory has no log yet, so Load fails there, and the Append below starts a
    // new file holding just its own line.
    EXPECT_FALSE(log_.Load().result.Ok());
    EXPECT_TRUE(log_.Append({log_.EndLine(1, {})}).Ok());
    EXPECT_EQ(ReadLog(), QByteArray("21.12.99 at 14:05:09: Temperatur - OK !\r\n"));
}

}  // namespace
}  // namespace rmk40
