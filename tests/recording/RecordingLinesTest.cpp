// The viewer's line index over the mapped file: damaged lines as they are,
// CR-only lines, lines across the index's checkpoints, and a file that grows
// while the viewer is open.

#include "RecordingTestSupport.h"
#include "tests/support/FakeDevice.h"

#include "app/recording/LineReader.h"
#include "app/recording/MessT.h"
#include "app/recording/RecordingGridPage.h"
#include "app/recording/RecordingLines.h"
#include "app/recording/RecordingTableModel.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include <string>

namespace rmk40::test {
namespace {

// Copies the lines into strings of their own, so the list can be compared as a whole with the
// expected one.
std::vector<std::string> AllLines(const RecordingLines& lines)
{
    std::vector<std::string> all;
    for (qsizetype i = 0; i < lines.Count(); ++i)
        all.emplace_back(lines.Line(i));
    return all;
}

// lines is declared after scratch and so destroyed before it, while the scratch folder still
// exists.
class LinesTest : public ::testing::Test {
protected:
    // The file is closed on return, so the bytes are written out before the test refreshes. A
    // failing ASSERT here leaves only Append, not the test that called it.
    void Append(const QByteArray& bytes) const
    {
        QFile file(scratch.FilePath());
        ASSERT_TRUE(file.open(QIODevice::Append));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    ScratchDir scratch;
    RecordingLines lines;
};

TEST_F(LinesTest, DamagedAndCrOnlyLinesStayAsTheyAre)
{
    // The case with a zero byte gives its length, 22, because a QByteArray made from the bare
    // literal would end at that byte: 17 bytes and LF for the first line, 3 bytes and LF for the
    // second.
    const struct {
        QByteArray bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {}},
        {"\r\n", {""}},                // a line of only CR LF is an empty line
        {"\r", {""}},                  // a CR at the very end goes like one before LF
        {"a\rb", {"a\rb"}},            // a lone CR does not end a line
        {"a\rb\r\nc", {"a\rb", "c"}},  // CR inside a line stays
        {"x\r\r\n\n", {"x\r", ""}},    // only the CR before the LF goes
        {QByteArray("\"21.12.99\",\"14:0\xFF\n\x00,,\n", 22), {"\"21.12.99\",\"14:0\xFF", std::string("\x00,,", 3)}},
        {"no break at the end", {"no break at the end"}},
    };
    for (const auto& c : cases) {
        // The same index loads one case after the other, so a load must leave nothing of the file
        // before.
        scratch.Write(c.bytes);
        ASSERT_EQ(lines.Load(scratch.FilePath()), RecordingLines::LoadResult::Complete);
        EXPECT_EQ(AllLines(lines), c.lines) << c.bytes.toStdString();
        // The start of the line after the last is the file's size, with or without a final line
        // break: "a\rb\r\nc" has two lines and LineStart(2) is 6. Lines outside the range, on
        // either side, are empty and not an error.
        EXPECT_EQ(lines.LineStart(lines.Count()), c.bytes.size());
        EXPECT_TRUE(lines.Line(lines.Count()).empty());
        EXPECT_TRUE(lines.Line(-1).empty());
    }
}

TEST_F(LinesTest, EveryLineIsFoundAcrossTheCheckpoints)
{
    QByteArray bytes;
    std::vector<std::string> expected;
    for (int i = 0; i < 200; ++i) {
        // Mixes empty lines, lines with a lone CR and lines of 0 to 12 letters, so that starts
        // cannot be computed from a fixed length. For example 5 gives "x\ry", 8 gives eight times
        // i, and 35 is empty because the test for 7 comes first.
        const std::string line = i % 7 == 0 ? std::string() : i % 5 == 0 ? "x\ry" : std::string(i % 13, 'a' + i % 26);
        expected.push_back(line);
        bytes += QByteArray::fromStdString(line) + (i % 3 == 0 ? "\r\n" : "\n");
    }
    scratch.Write(bytes);
    ASSERT_EQ(lines.Load(scratch.FilePath()), RecordingLines::LoadResult::Complete);
    EXPECT_EQ(AllLines(lines), expected);
    // Works out the starts a second way, from the LFs in the bytes: a line begins one past the LF
    // before it. The ASSERT stops at the first wrong start.
    qint64 at = 0;
    for (qsizetype i = 0; i < lines.Count(); ++i) {
        ASSERT_EQ(lines.LineStart(i), at) << i;
        at = bytes.indexOf('\n', at) + 1;
    }
}

TEST_F(LinesTest, LongLinesAreReadWhole)
{
    // Long lines beyond a checkpoint, so that reading a later line passes
    // over them: one field longer than a page, one line near the longest
    // that is read whole.
    const std::string longField(5000, 'x');
    // 8 bytes for the first two fields, LongestLine - 16 digits and a comma make LongestLine - 7
    // bytes: just short enough not to be cut.
    const std::string longerLine = "\"1\",\"2\"," + std::string(LineReader::LongestLine - 16, '7') + ",";
    // The header's own CR LF is chopped off, as the loop below adds one to each line.
    std::vector<std::string> expected {Header().chopped(2).toStdString()};
    for (int i = 1; i < 40; ++i)
        expected.push_back("\"21.12.99\",\"14:03:07\"," + std::to_string(i) + ",,,,,");
    // Replaces two of the short lines. Row 0 is the header, so index 33 here is also row 33 of
    // Cell(), and the 4 after the long field lands in column 6.
    expected[33] = "\"21.12.99\",\"14:03:07\"," + longField + ",1,2,3,4,";
    expected[34] = longerLine;
    QByteArray bytes;
    for (const std::string& line : expected)
        bytes += QByteArray::fromStdString(line) + "\r\n";
    scratch.Write(bytes);

    RecordingTableModel model;
    ASSERT_EQ(model.Load(scratch.FilePath()), RecordingLines::LoadResult::Complete);
    EXPECT_EQ(AllLines(model.Lines()), expected);
    EXPECT_EQ(model.Cell(33, 2), QString::fromStdString(longField));
    EXPECT_EQ(model.Cell(33, 6), QStringLiteral("4"));
    EXPECT_EQ(model.Cell(34, 2).size(), LineReader::LongestLine - 16);
    EXPECT_EQ(model.Cell(35, 2), QStringLiteral("35"));
    // Lines after the long ones must still start at the right byte, here found by searching for
    // the text of row 35.
    EXPECT_EQ(model.Lines().LineStart(35), bytes.indexOf("\"21.12.99\",\"14:03:07\",35,"));
}

TEST_F(LinesTest, ALineBeyondTheLongestShowsWhereItIsCut)
{
    // A damaged file: megabytes without a line break, then whole lines.
    const QByteArray noBreaks = "\"1\",\"2\"," + QByteArray(3 * 1024 * 1024, '7');
    const QByteArray after = "\"21.12.99\",\"14:03:09\",24,,,,,\r\n";
    scratch.Write(Header() + noBreaks + "\r\n" + after);

    RecordingTableModel model;
    ASSERT_EQ(model.Load(scratch.FilePath()), RecordingLines::LoadResult::Complete);
    ASSERT_EQ(model.Lines().Count(), 3);
    // Starts as false, so that the true below can only come from the call to Line().
    bool cut = false;
    EXPECT_EQ(model.Lines().Line(1, &cut).size(), LineReader::LongestLine);
    EXPECT_TRUE(cut);
    EXPECT_EQ(model.Cell(1, 0), QStringLiteral("1"));
    // The field in which the line is cut ends with an ellipsis, U+2026; the columns after it are
    // empty, and the next line shows no mark.
    const QString cutField = model.Cell(1, 2);
    EXPECT_TRUE(cutField.startsWith(QStringLiteral("777"))) << cutField.left(20).toStdString();
    EXPECT_TRUE(cutField.endsWith(QChar(0x2026)));
    EXPECT_EQ(model.Cell(1, 3), QString());
    EXPECT_EQ(model.Cell(2, 2), QStringLiteral("24"));
    EXPECT_FALSE(model.Cell(2, 2).endsWith(QChar(0x2026)));
    // The next start counts the full length of the long line and its CR LF, not the part that was
    // read.
    EXPECT_EQ(model.Lines().LineStart(2), Header().size() + noBreaks.size() + 2);

    // The same without any line break: the last line is not read to its end.
    scratch.Write(noBreaks);
    ASSERT_EQ(model.Load(scratch.FilePath()), RecordingLines::LoadResult::Complete);
    EXPECT_EQ(model.Lines().Count(), 1);
    EXPECT_TRUE(model.Cell(0, 2).endsWith(QChar(0x2026)));
}

TEST_F(LinesTest, AMissingFileIsNotOpened)
{
    EXPECT_EQ(lines.Load(scratch.FilePath()), RecordingLines::LoadResult::NotOpened);
    EXPECT_EQ(lines.Count(), 0);
    // A folder at the path exists but is no file to read, and must be refused like a missing one.
    ASSERT_TRUE(QDir().mkdir(scratch.FilePath()));
    EXPECT_EQ(lines.Load(scratch.FilePath()), RecordingLines::LoadResult::NotOpened);
}

TEST_F(LinesTest, AGrowingFileIsIndexedFromWhereItStopped)
{
    scratch.Write(Header() + "\"1\",\"2\",3,\r\n\"1\",\"2\",4");  // the last line half written
    ASSERT_EQ(lines.Load(scratch.FilePath()), RecordingLines::LoadResult::Complete);
    ASSERT_EQ(lines.Count(), 3);
    EXPECT_EQ(lines.Line(2), "\"1\",\"2\",4");
    EXPECT_EQ(lines.Refresh(), RecordingLines::RefreshResult::Unchanged);

    // The first bytes finish the half-written line, 4 and 5 becoming 45, so the refresh must read
    // the last line again and not only add new ones: 3 lines become 4.
    Append("5,\r\n\"1\",\"3\",6,\r\n");
    EXPECT_EQ(lines.Refresh(), RecordingLines::RefreshResult::Appended);
    EXPECT_EQ(AllLines(lines),
              (std::vector<std::string> {Header().chopped(2).toStdString(), "\"1\",\"2\",3,", "\"1\",\"2\",45,",
                                         "\"1\",\"3\",6,"}));
}

TEST_F(LinesTest, AShortenedOrRewrittenFileIsLoadedAnew)
{
    const QByteArray line = "\"21.12.99\",\"14:03:07\",23,,,,,\r\n";
    scratch.Write(Header() + line + line);
    ASSERT_EQ(lines.Load(scratch.FilePath()), RecordingLines::LoadResult::Complete);
    scratch.Write(Header());  // cleared
    EXPECT_EQ(lines.Refresh(), RecordingLines::RefreshResult::Replaced);
    EXPECT_EQ(lines.Count(), 1);

    // The file is longer again and still begins with the header that was loaded, so this counts as
    // growth.
    scratch.Write(Header() + line);
    ASSERT_EQ(lines.Refresh(), RecordingLines::RefreshResult::Appended);
    scratch.Write(Header() + "\"22.12.99\",\"14:03:07\",23,,,,,\r\n" + line);  // same start, other bytes
    EXPECT_EQ(lines.Refresh(), RecordingLines::RefreshResult::Replaced);
    EXPECT_EQ(lines.Count(), 3);
    EXPECT_EQ(lines.Line(1), "\"22.12.99\",\"14:03:07\",23,,,,,");
}

TEST_F(LinesTest, AVanishedFileKeepsItsLines)
{
    scratch.Write(Header() + "\"1\",\"2\",3,\r\n");
    ASSERT_EQ(lines.Load(scratch.FilePath()), RecordingLines::LoadResult::Complete);
    ASSERT_TRUE(QFile::remove(scratch.FilePath()));
    // A refresh that cannot open the file must keep the index as it was, so the operator can go on
    // reading.
    EXPECT_EQ(lines.Refresh(), RecordingLines::RefreshResult::NotOpened);
    EXPECT_EQ(lines.Count(), 2);
    EXPECT_EQ(lines.Line(1), "\"1\",\"2\",3,");
}

TEST_F(LinesTest, TheGridGetsTheAppendedLinesAsNewRows)
{
    RecordingTableModel model;
    scratch.Write(Header() + "\"1\",\"2\",3,\r\n\"1\",\"4\",");
    model.Load(scratch.FilePath());
    // Three lines, the header among them, and two empty rows.
    ASSERT_EQ(model.GridRowCount(), 5);
    // The spies are set up after the load, so they count only the signals of the refresh.
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

    Append("5,\r\n\"1\",\"6\",7,\r\n\"1\",\"8\",9,\r\n");
    EXPECT_EQ(model.Refresh(), RecordingLines::RefreshResult::Appended);
    EXPECT_EQ(model.GridRowCount(), 7);
    ASSERT_EQ(inserted.size(), 1);
    // The signal's rows leave out the header, while Cell() counts it as row 0: the new rows 2 and
    // 3 are rows 3 and 4 for Cell().
    EXPECT_EQ(inserted[0][1].toInt(), 2);  // before the two empty rows
    EXPECT_EQ(inserted[0][2].toInt(), 3);
    EXPECT_EQ(changed.size(), 1);  // the line that was half written
    // A reset would make an attached view drop its current cell and selection.
    EXPECT_EQ(reset.size(), 0);
    EXPECT_EQ(model.Cell(2, 2), QStringLiteral("5"));
    EXPECT_EQ(model.Cell(4, 2), QStringLiteral("9"));
    EXPECT_EQ(model.Cell(5, 0), QString());
}

TEST_F(LinesTest, TheOpenViewerShowsNewLinesOnItsOwn)
{
    MonitorSettings settings;
    TMessTab viewer(settings, {}, scratch.FilePath());
    scratch.Write(Header() + "\"21.12.99\",\"14:03:07\",23,,,,,\r\n");
    viewer.LoadRecording(test::FakeDevice());
    ASSERT_EQ(viewer.Model().GridRowCount(), 4);
    // Refresh is not called here: the viewer has to notice the change itself, which needs the
    // event loop that WaitWithEvents is given to run.
    Append("\"21.12.99\",\"14:03:09\",24,,,,,\r\n");
    EXPECT_TRUE(WaitWithEvents([&] { return viewer.Model().GridRowCount() == 5; }));
    EXPECT_EQ(viewer.Model().Cell(2, 2), QStringLiteral("24"));
}

TEST_F(LinesTest, TheGridPageScrollsThroughTheWholeRecording)
{
    QByteArray bytes = Header();
    // The third field holds the line's number from 0, so a cell tells which line the page is
    // showing.
    for (int i = 0; i < 1000; ++i)
        bytes += "\"21.12.99\",\"14:03:07\"," + QByteArray::number(i) + ",,,,,\r\n";
    scratch.Write(bytes);
    MonitorSettings settings;
    TMessTab viewer(settings, {}, scratch.FilePath());
    viewer.LoadRecording(test::FakeDevice());
    viewer.show();
    auto* grid = FindControl<QTableView>(viewer, "MessLog");
    auto* bar = FindControl<QScrollBar>(viewer, "MessLogScroll");
    ASSERT_TRUE(grid && bar);
    const RecordingGridPage& page = viewer.Page();
    EXPECT_LT(grid->model()->rowCount(), 30);  // the view holds a page, not the recording
    EXPECT_EQ(grid->model()->index(0, 2).data().toString(), QStringLiteral("0"));
    // 1000 lines and the two empty rows; the last page ends with them.
    EXPECT_EQ(bar->maximum() + bar->pageStep(), 1002);
    bar->setValue(bar->maximum());
    EXPECT_EQ(page.First(), bar->maximum());
    EXPECT_EQ(grid->model()->index(bar->pageStep() - 3, 2).data().toString(), QStringLiteral("999"));
    EXPECT_EQ(grid->model()->index(bar->pageStep() - 1, 2).data().toString(), QString());
    bar->setValue(500);
    EXPECT_EQ(grid->model()->index(0, 2).data().toString(), QStringLiteral("500"));
    grid->setFocus();
    // With the top row current, Up has no row left on the page and must scroll the recording
    // instead, from 500 to 499.
    grid->setCurrentIndex(grid->model()->index(0, 0));
    QTest::keyClick(grid, Qt::Key_Up);
    EXPECT_EQ(bar->value(), 499);
    QTest::keyClick(grid, Qt::Key_PageDown);
    EXPECT_EQ(bar->value(), 499 + bar->pageStep());
    QTest::keyClick(grid, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(bar->value(), 0);

    // New lines keep the operator's place.
    grid->setCurrentIndex(grid->model()->index(3, 2));
    // Written and closed before the refresh, so that the new line is in the file when the viewer
    // looks.
    QFile file(scratch.FilePath());
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("\"21.12.99\",\"14:03:09\",1000,,,,,\r\n");
    file.close();
    viewer.Refresh();
    // 1001 lines and the two empty rows. The bar's range grows, but the current cell stays where
    // it was.
    EXPECT_EQ(bar->maximum() + bar->pageStep(), 1003);
    EXPECT_EQ(grid->currentIndex(), grid->model()->index(3, 2));
    bar->setValue(bar->maximum());
    EXPECT_EQ(grid->model()->index(bar->pageStep() - 3, 2).data().toString(), QStringLiteral("1000"));
}

}  // namespace
}  // namespace rmk40::test
