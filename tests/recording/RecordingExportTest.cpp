// Reading recorded lines as numbers, finding times, and the CSV export of a
// time range.

#include "RecordingTestSupport.h"

#include "app/recording/RecordingExport.h"
#include "app/recording/RecordingSample.h"
#include "app/recording/RecordingTimeSearch.h"

#include "tests/support/SmallTmpfs.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <functional>
#include <string_view>

namespace rmk40::test {
namespace {

// Checks the way from recorded text to exported CSV: parsing a line into a time and up to five
// channel values, finding the first line of a time, and writing a time range. The tables at the
// top feed single lines to the parsers, while ExportTest loads one small recording with a damaged
// line in the middle and runs the search and the export on it. Export is tested twice over, first
// into a memory sink to compare the bytes, then into files to see what happens to a file already
// there. Expected times come from this helper, which uses the same clock as the recording.
qint64 At(int year, int month, int day, int hour, int minute, int second)
{
    return RecordingClock(year, month, day, hour, minute, second).toSecsSinceEpoch();
}

TEST(RecordingSampleTest, DateTimeAndValuesAsTheViewerSeesThem)
{
    // Bit n of present stands for channel n: 0x1F is all five, 0x04 only the third, 0x03 the first
    // two. A line with a time and empty fields is valid with present 0, whereas an empty seconds
    // means the line has to be rejected. The smallest value is written as -2147483647 - 1 because
    // 2147483648 does not fit an int literal.
    const struct {
        const char* line;
        std::optional<qint64> seconds;
        std::uint8_t present;
        std::array<std::int32_t, 5> values;
    } cases[] = {
        {"\"21.12.99\",\"14:03:07\",23,45,230,229,231,", At(1999, 12, 21, 14, 3, 7), 0x1F, {23, 45, 230, 229, 231}},
        {"\"01.02.26\",\"00:00:00\",,,-3,,", At(2026, 2, 1, 0, 0, 0), 0x04, {0, 0, -3, 0, 0}},
        {"\"1.2.2026\",\"9:05:00\", 7 ,\" 8\",\r", At(2026, 2, 1, 9, 5, 0), 0x03, {7, 8, 0, 0, 0}},
        {"\"29.02.24\",\"23:59:59\",,,-2147483648,2147483647,",
         At(2024, 2, 29, 23, 59, 59),
         0x0C,
         {0, 0, -2147483647 - 1, 2147483647, 0}},
        {"\"21.12.99\",\"14:03:07\",,,", At(1999, 12, 21, 14, 3, 7), 0, {}},
        // Damaged: values that are no whole numbers, too many columns (two
        // lines glued), too few, cut off after a field or the time.
        {"\"29.02.24\",\"23:59:59\",x1,2,", std::nullopt, 0, {}},
        {"\"29.02.24\",\"23:59:59\",1,2147483648,", std::nullopt, 0, {}},
        {"\"29.02.24\",\"23:59:59\",1,2,1 2,", std::nullopt, 0, {}},
        {"\"21.12.99\",\"14:03:07\",1,2,3,4,5,6,7,", std::nullopt, 0, {}},
        {"\"25.12.26\",\"21:23:51\",26,,230,226,22\"25.12.26\",\"21:23:53\",26,,,,", std::nullopt, 0, {}},
        {"\"21.12.99\",\"14:03:07\",23,", std::nullopt, 0, {}},
        {"\"25.12.26\",\"21:23:51\",26,,230,226,22", std::nullopt, 0, {}},
        {"\"21.12.99\",\"14:03:07\",", std::nullopt, 0, {}},
        {"\"21.12.99\",\"14:03:07\"", std::nullopt, 0, {}},
        {"\"Datum\",\"Uhrzeit\",\"Temperatur in \xB0"
         "C\"",
         std::nullopt,
         0,
         {}},
        {"\"29.02.25\",\"12:00:00\",1,", std::nullopt, 0, {}},  // no such day
        {"\"21.13.99\",\"12:00:00\",1,", std::nullopt, 0, {}},
        {"\"21.12.99\",\"24:00:00\",1,", std::nullopt, 0, {}},
        {"\"21.12.99\",\"12:60:00\",1,", std::nullopt, 0, {}},
        {"\"21.12.199\",\"12:00:00\",1,", std::nullopt, 0, {}},
        {"\"21.12.99\",\"12:00\",1,", std::nullopt, 0, {}},
        {"", std::nullopt, 0, {}},
    };
    for (const auto& c : cases) {
        const std::optional<RecordingSample> sample = ParseRecordingSample(c.line);
        ASSERT_EQ(sample.has_value(), c.seconds.has_value()) << c.line;
        // Finding a time applies the same strictness as reading the values: a line with a good
        // time but a damaged value has no time either, so search and export skip the same lines.
        EXPECT_EQ(ParseRecordingTime(c.line), c.seconds) << c.line;
        if (!sample)
            continue;
        EXPECT_EQ(sample->seconds, *c.seconds) << c.line;
        EXPECT_EQ(sample->present, c.present) << c.line;
        for (int channel = 0; channel < RecordingChannelCount; ++channel) {
            // The zeros in the table for absent channels are mere fillers, so values are compared
            // only where the channel is present.
            if (sample->Has(channel)) {
                EXPECT_EQ(sample->values[static_cast<std::size_t>(channel)],
                          c.values[static_cast<std::size_t>(channel)])
                    << c.line << " #" << channel;
            }
        }
    }
    // The loop below advances by a week plus 3607 s, so the time of day shifts with each step as
    // well as the date. Its range takes in 1900 and 2100, which have no leap day, and 2000, which
    // has one.
    EXPECT_EQ(IsoTimestamp(At(1999, 12, 21, 14, 3, 7)), QStringLiteral("1999-12-21T14:03:07"));
    // The hand-written form against Qt's over leap days, century years and before 1970.
    for (qint64 seconds = At(1899, 12, 30, 23, 59, 59); seconds < At(2101, 3, 2, 0, 0, 0); seconds += 86400 * 7 + 3607)
        ASSERT_EQ(IsoTimestamp(seconds), RecordingDateTime(seconds).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")))
            << seconds;
    EXPECT_EQ(IsoTimestamp(At(2000, 2, 29, 0, 0, 0)), QStringLiteral("2000-02-29T00:00:00"));
}

class ExportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scratch.Write(Header() + "\"21.12.99\",\"23:59:58\",20,40,230,,\r\n"
                      + "\"22.12.99\",\"00:00:00\",21,,231,232,233,\r\n" + "garbled line, between\r\n"
                      + "\"22.12.99\",\"00:00:02\",-1,,,,,\r\n" + "\"22.12.99\",\"00:00:04\",22,41,\r\n");
        ASSERT_EQ(lines.Load(scratch.FilePath()), RecordingLines::LoadResult::Complete);
    }

    ScratchDir scratch;
    RecordingLines lines;
};

TEST_F(ExportTest, FindsTheFirstLineOfATime)
{
    EXPECT_EQ(FirstLineFrom(lines, 0), 0);
    EXPECT_EQ(FirstLineFrom(lines, At(1999, 12, 21, 23, 59, 58)), 0);  // the header takes the next time
    EXPECT_EQ(FirstLineFrom(lines, At(1999, 12, 21, 23, 59, 59)), 2);
    EXPECT_EQ(FirstLineFrom(lines, At(1999, 12, 22, 0, 0, 1)), 3);  // the garbled line takes the next time
    EXPECT_EQ(FirstLineFrom(lines, At(1999, 12, 22, 0, 0, 4)), 5);
    // Later than every line, so the result is 6, the number of lines and one past the last index.
    EXPECT_EQ(FirstLineFrom(lines, At(1999, 12, 22, 0, 0, 5)), 6);
    // The span runs between the first and last readable times, with the header left out.
    const auto span = RecordingTimeSpan(lines);
    ASSERT_TRUE(span.has_value());
    EXPECT_EQ(span->first, At(1999, 12, 21, 23, 59, 58));
    EXPECT_EQ(span->second, At(1999, 12, 22, 0, 0, 4));
}

// Both ends of the range belong to it: the line at exactly 00:00:02 is written. The garbled line
// within the range is dropped.
TEST_F(ExportTest, TheRangeShownAsUtf8CsvWithIsoTimes)
{
    QByteArray out;
    const auto sink = [&out](std::string_view part) {
        // A string_view need not end in a null byte, so its length is passed along. Appending
        // joins the output however many parts it arrives in.
        out.append(part.data(), static_cast<qsizetype>(part.size()));
        return true;
    };
    EXPECT_EQ(WriteRecordingExport(lines, At(1999, 12, 21, 23, 59, 59), At(1999, 12, 22, 0, 0, 2), sink),
              ExportEnd::Written);
    // The literal is split before the C because a hex escape would otherwise take that letter as
    // another digit. The output starts with the UTF-8 byte order mark, and each row has exactly
    // five value fields, empty where nothing was recorded.
    EXPECT_EQ(out,
              QByteArray("\xEF\xBB\xBFZeitpunkt,Temperatur in \xC2\xB0"
                         "C,Feuchtigkeit in %,Phase 1 in V,Phase 2 in V,Phase 3 in V\r\n"
                         "1999-12-22T00:00:00,21,,231,232,233\r\n"
                         "1999-12-22T00:00:02,-1,,,,\r\n"));
}

TEST_F(ExportTest, AFileIsReplacedOnlyWhenWholly)
{
    const QString path = scratch.FilePath(QStringLiteral("export.csv"));
    scratch.Write("old", QStringLiteral("export.csv"));
    // From 1970 to 2030, which takes in all of the recording.
    EXPECT_TRUE(ExportRecording(lines, 0, At(2030, 1, 1, 0, 0, 0), path).Ok());
    const QByteArray all = scratch.Read(QStringLiteral("export.csv"));
    EXPECT_EQ(all.count("\r\n"), 5);  // header and the four lines with a time
    // The recorded line ended after two values; the export fills it up to five fields.
    EXPECT_TRUE(all.endsWith("1999-12-22T00:00:04,22,41,,,\r\n"));
}

// A full disk, a read-only disk or a folder that is gone: the failure names
// the file and the system's reason, and the file that was there stays whole
// with no temporary file beside it.
TEST_F(ExportTest, AFailedExportNamesTheFileAndTheSystemsReason)
{
    const QString folder = scratch.FilePath(QStringLiteral("out"));
    // The folder has to exist before the small disk is mounted on it. The subfolder and the old
    // file are created afterwards, since a mount hides whatever the folder held before.
    ASSERT_TRUE(QDir().mkpath(folder));
    SmallTmpfs disk(folder, 16);
    RMK40_REQUIRE_MOUNTED(disk);
    const QString path = folder + "/export.csv";
    ASSERT_TRUE(QDir().mkpath(folder + "/sub"));
    {
        // The block closes the file, which writes out its buffer before the first case fills the
        // disk.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
    }
    // The cases build on each other and must stay in this order. The read-only case first frees
    // the space, so that the full disk is not the reason reported, and the last case makes the
    // disk writable again because removing the subfolder needs that.
    const struct {
        const char* what;
        std::function<bool()> make;
        QString path;
        QString reason;
    } cases[] = {
        {"full disk", [&disk] { return disk.Fill(); }, path,
         QString::fromUtf8("kein Speicherplatz mehr auf dem Datenträger")},
        {"read-only disk", [&disk] { return disk.Free() && disk.SetReadOnly(true); }, path,
         QString::fromUtf8("Datenträger ist schreibgeschützt")},
        {"missing folder", [&] { return disk.SetReadOnly(false) && QDir(folder + "/sub").removeRecursively(); },
         folder + "/sub/export.csv", QStringLiteral("Datei oder Ordner nicht gefunden")},
    };
    for (const auto& c : cases) {
        // Stops the test at once, since the next case starts from the state this one leaves
        // behind.
        ASSERT_TRUE(c.make()) << c.what;
        const FileResult exported = ExportRecording(lines, 0, At(2030, 1, 1, 0, 0, 0), c.path);
        EXPECT_EQ(QString::fromStdString(exported.Text()), "Kann nicht nach " + c.path + " schreiben: " + c.reason)
            << c.what;
        // Checked in the missing folder case too, although that export was aimed at another path.
        EXPECT_EQ(scratch.Read(QStringLiteral("out/export.csv")), "old") << c.what;
        EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList {"export.csv"}) << c.what;
    }
}

// A comma, a quote or a line break calls for quoting, and quotes inside are doubled: say "hi"
// becomes "say ""hi""". Spaces at either end and an empty field stay as they are.
TEST(CsvQuotedTest, QuotesOnlyWhatNeedsIt)
{
    const struct {
        const char* field;
        const char* quoted;
    } cases[] = {
        {"plain", "plain"},       {"", ""},
        {"a,b", "\"a,b\""},       {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"a\r\nb", "\"a\r\nb\""}, {"a\nb", "\"a\nb\""},
        {" spaced ", " spaced "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CsvQuoted(c.field), QByteArray(c.quoted)) << c.field;
}

}  // namespace
}  // namespace rmk40::test
