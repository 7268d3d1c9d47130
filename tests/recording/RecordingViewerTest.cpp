// The recording viewer: field splitting, the grid built from the file, and
// clearing the file.

#include "RecordingTestSupport.h"

#include "app/recording/MessT.h"
#include "app/recording/RecordingCsv.h"
#include "app/recording/RecordingTableModel.h"

#include <QCheckBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace rmk40::test {
namespace {

// Checks the path from the recording's bytes to the cells on screen, and the viewer's own buttons
// and keys. The first two tests call CsvField and TrimSpaces directly; the others use ViewerTest,
// where Load writes the file and has the viewer read it, and Row reads the cells back from the
// model. Grid row 0 is the file's header line, the recorded lines follow, and two empty rows end
// the grid. Clearing acts on the same settings object that the test holds, so the test can see
// whether recording was ended.
TEST(CsvFieldTest, SplitsAtEveryCommaAndTrimsBlanksOnly)
{
    // Fields count from 1, and a number of 0 or one past the last field gives an empty text.
    // Quotes are dropped but do not protect a comma, so "a,b" in quotes makes two fields.
    const struct {
        const char* line;
        int n;
        const char* field;
    } cases[] = {
        {"\"21.12.99\",\"14:03:07\",23,,", 1, "21.12.99"},
        {"\"21.12.99\",\"14:03:07\",23,,", 3, "23"},
        {"\"21.12.99\",\"14:03:07\",23,,", 4, ""},
        {"\"21.12.99\",\"14:03:07\",23,,", 6, ""},  // fewer fields
        {"\"a,b\",c", 1, "a"},                      // no quoting rules
        {"\"a,b\",c", 2, "b"},
        {"  x  y  ,z", 1, "x  y"},
        {"\tx\t, y", 1, "\tx\t"},   // only code 32 is trimmed
        {"a\rb\nc,d", 1, "a b c"},  // CR and LF read as blanks
        {"   ", 1, ""},
        {"a,b", 0, ""},
        {"", 1, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CsvField(c.line, c.n), c.field) << c.line << " #" << c.n;
}

TEST(TrimSpacesTest, RemovesSpacesAtBothEnds)
{
    EXPECT_EQ(TrimSpaces("  a b  "), "a b");
    EXPECT_EQ(TrimSpaces("    "), "");
    // The tab stays, as only the space character is removed, here from both sides of it.
    EXPECT_EQ(TrimSpaces(" \t "), "\t");
}

class ViewerTest : public ::testing::Test {
protected:
    // The reference returned is the viewer's live model, so it also shows what later loads or a
    // clear do to it.
    const RecordingTableModel& Load(const QByteArray& bytes, bool demo = false)
    {
        scratch.Write(bytes);
        viewer.LoadRecording(demo);
        return viewer.Model();
    }
    // Takes a grid row, in which 0 is the header line; model indexes start one lower, at the first
    // row below it.
    QStringList Row(int gridRow) const
    {
        QStringList cells;
        for (int c = 0; c < RecordingTableModel::ColumnCount; ++c)
            cells << viewer.Model().Cell(gridRow, c);
        return cells;
    }
    static QStringList Empty() { return QStringList(RecordingTableModel::ColumnCount, QString()); }
    template <typename T>
    T* Control(const char* name)
    {
        return FindControl<T>(viewer, name);
    }

    // The viewer stands last because it is built from the three members above it.
    ScratchDir scratch;
    MonitorSettings settings;
    QStringList reports;
    TMessTab viewer {settings, [this](const FileResult& failure) { reports << QString::fromStdString(failure.Text()); },
                     scratch.FilePath()};
};

TEST_F(ViewerTest, HeaderOnlyFillsTheFixedRowAndTwoEmptyRows)
{
    const RecordingTableModel& model = Load(Header());
    // One line and the two empty rows make 3. rowCount leaves out the header row, which the view
    // gets through headerData instead, and so gives 2.
    EXPECT_EQ(model.GridRowCount(), 3);
    EXPECT_EQ(Row(0),
              (QStringList {"Datum", "Uhrzeit", "Temperatur in \u00B0C", "Feuchtigkeit in %", "Phase 1 in V",
                            "Phase 2 in V", "Phase 3 in V"}));
    EXPECT_EQ(Row(1), Empty());
    EXPECT_EQ(Row(2), Empty());
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Temperatur in \u00B0C"));
    EXPECT_EQ(model.rowCount(), 2);
}

TEST_F(ViewerTest, AnEmptyFileShowsTwoEmptyRows)
{
    const RecordingTableModel& model = Load({});
    // Without any line only the two empty rows remain, and row 0, the header's place, is one of
    // them.
    EXPECT_EQ(model.GridRowCount(), 2);
    EXPECT_EQ(Row(0), Empty());
    EXPECT_EQ(Row(1), Empty());
}

TEST_F(ViewerTest, LinesAreSplitIntoSevenCells)
{
    const RecordingTableModel& model
        = Load(Header()
               + "\"21.12.99\",\"14:03:07\",23,45,230,229,\r\n"  // phase 3 absent: six fields
                 "\"21.12.99\",\"14:03:09\",  24 ,\" a,b \",1,2,3,4,5\r\n"
                 "\"21.12.99\",\"14:03:11\",,,,,0,");  // last line without line break
    EXPECT_EQ(model.GridRowCount(), 6);
    EXPECT_EQ(Row(1), (QStringList {"21.12.99", "14:03:07", "23", "45", "230", "229", ""}));
    // The quoted " a,b " splits at its comma and fills two cells, which pushes 1 and 2 into the
    // last ones; 3, 4 and 5 have no column and are dropped. The blanks around 24 and inside the
    // quotes are trimmed.
    EXPECT_EQ(Row(2), (QStringList {"21.12.99", "14:03:09", "24", "a", "b", "1", "2"}));
    EXPECT_EQ(Row(3), (QStringList {"21.12.99", "14:03:11", "", "", "", "", "0"}));
    EXPECT_EQ(Row(4), Empty());
    EXPECT_EQ(Row(5), Empty());
    // Model row 0 is grid row 1, so column 4 holds the 230 of the first recorded line.
    EXPECT_EQ(model.data(model.index(0, 4)).toString(), QStringLiteral("230"));
    EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
}

TEST_F(ViewerTest, AMissingFileKeepsTheRowCountWithEmptyCells)
{
    Load(Header() + "\"1\",\"2\",3,\r\n");
    ASSERT_TRUE(QFile::remove(scratch.FilePath()));
    // A new load of a missing file empties the cells, the header's included, but keeps the 4 rows
    // of the load before: two lines and two empty rows.
    viewer.LoadRecording(false);
    EXPECT_EQ(viewer.Model().GridRowCount(), 4);
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(Row(row), Empty()) << row;
}

TEST_F(ViewerTest, ClearWritesTheHeaderAndEndsTheRecording)
{
    settings.RecordingActive = true;
    Load(Header() + "\"21.12.99\",\"14:03:07\",23,,,,,\r\n");
    EXPECT_TRUE(Control<QPushButton>("Clear")->isEnabled());
    EXPECT_TRUE(Control<QLabel>("Label1")->isHidden());
    viewer.ClearTab();
    EXPECT_EQ(scratch.Read(), Header());
    EXPECT_EQ(scratch.Read().size(), 103);
    // A clear that succeeds also turns recording off in the settings; the failing one further down
    // leaves it on.
    EXPECT_FALSE(settings.RecordingActive);
    EXPECT_TRUE(reports.isEmpty());
}

TEST_F(ViewerTest, DemonstrationModeShowsButDoesNotClear)
{
    settings.RecordingActive = true;
    const QByteArray recording = Header() + "\"21.12.99\",\"14:03:07\",23,,,,,\r\n";
    const RecordingTableModel& model = Load(recording, true);
    EXPECT_EQ(model.Cell(1, 2), QStringLiteral("23"));
    EXPECT_FALSE(Control<QPushButton>("Clear")->isEnabled());
    auto* note = Control<QLabel>("Label1");
    EXPECT_FALSE(note->isHidden());
    EXPECT_EQ(note->text(), QStringLiteral("L\u00F6schen des Mitschnittes im Demo-Modus nicht m\u00F6glich !"));
    // Called directly, past the disabled button, so the refusal must come from ClearTab itself.
    viewer.ClearTab();
    EXPECT_EQ(scratch.Read(), recording);
    EXPECT_TRUE(settings.RecordingActive);
}

TEST_F(ViewerTest, AClearThatFailsIsReportedAndKeepsTheRecording)
{
    settings.RecordingActive = true;
    // A folder in the file's place makes the clear fail. Nothing was written there before, so the
    // name is still free for mkdir.
    ASSERT_TRUE(QDir().mkdir(scratch.FilePath()));
    viewer.LoadRecording(false);
    viewer.ClearTab();
    // Loading the folder adds no report of its own; the single one comes from the clear.
    EXPECT_EQ(reports.size(), 1);
    EXPECT_TRUE(settings.RecordingActive);
}

// Not the design's numbers again, but what they are for: the seven columns
// and their texts show without scrolling sideways, and no cell can be edited.
TEST_F(ViewerTest, AllSevenColumnsShowWholeAndNoCellCanBeEdited)
{
    Load(Header() + "\"21.12.99\",\"23:59:58\",20,40,230,229,231,\r\n");
    viewer.show();
    // Column positions and widths mean something only once the window has been shown and laid out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer));
    auto* grid = Control<QTableView>("MessLog");
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->model()->columnCount(), 7);
    const int last = grid->model()->columnCount() - 1;
    // The last column's right edge must lie inside the viewport, and the scroll bar below must
    // have nowhere to go.
    EXPECT_LE(grid->columnViewportPosition(last) + grid->columnWidth(last), grid->viewport()->width());
    EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0);
    for (int column = 0; column <= last; ++column) {
        const QString text = grid->model()->index(0, column).data().toString();
        // The loaded line fills all seven fields, so no column passes the width check just for
        // being empty.
        ASSERT_FALSE(text.isEmpty()) << column;
        EXPECT_LE(grid->fontMetrics().horizontalAdvance(text), grid->columnWidth(column)) << text.toStdString();
    }
    const QModelIndex value = grid->model()->index(0, 2);
    ASSERT_EQ(value.data().toString(), QStringLiteral("20"));
    grid->setCurrentIndex(value);
    // Asks for an editor by call and then by key. Qt puts a cell's editor into the viewport as a
    // child widget, so a visible child there would be one.
    grid->edit(value);
    QTest::keyClick(grid->viewport(), Qt::Key_F2);
    for (const QWidget* child : grid->viewport()->findChildren<QWidget*>())
        EXPECT_FALSE(child->isVisible()) << "an editor opened: " << child->metaObject()->className();
    EXPECT_EQ(value.data().toString(), QStringLiteral("20"));
}

TEST_F(ViewerTest, LeftOnlyThroughItsButtons)
{
    Load(Header());
    viewer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer));
    EXPECT_FALSE(viewer.windowFlags() & Qt::WindowCloseButtonHint);
    // The dialog refuses close() and stays open.
    EXPECT_FALSE(viewer.close());
    EXPECT_TRUE(viewer.isVisible());
    QTest::keyClick(&viewer, Qt::Key_Escape);
    EXPECT_FALSE(viewer.isVisible());
    // Escape does leave the viewer, but with Accepted, where a plain QDialog would give Rejected.
    EXPECT_EQ(viewer.result(), QDialog::Accepted);
}

}  // namespace
}  // namespace rmk40::test
