// The alarm-reactions dialog: filling from the settings and the device,
// storing, aborting, browsing for a program and the length limit.

#include "DialogControls.h"
#include "tests/support/FakeFileChooser.h"
#include "tests/support/ModalDialogs.h"
#include "tests/support/ScopedCurrentDirectory.h"
#include "tests/support/SimulatorFixture.h"
#include "tests/support/SourceSettings.h"

#include "app/settings/MonitorSettings.h"
#include "app/settings/ReactionTable.h"
#include "app/settings/TextBuffer.h"
#include "app/setup/AlAkt.h"
#include "cabinet/AlarmTracker.h"
#include "cabinet/DemoDevice.h"
#include "cabinet/LibraryDevice.h"

#include <QDir>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace rmk40::test {
namespace {

// Drives the dialog through its real event loop and checks what it shows and what reaches the
// settings. A test prepares the settings, hands its operator steps to a WhileModal and then calls
// ShowReactions; the steps run while that call blocks and must end the dialog, with true expected
// after Setzen and false after an abort. The row index ties everything together: kRows,
// ReactionTable and the snapshots must list the rows in the same order. The demo fixtures pass a
// demonstration device, the device fixture one opened on the simulator.
struct RowDesign {
    const char* label;
    const char* edit;
    const char* browse;
    const char* check;
};

// The design names of the thirteen rows, top to bottom.
const RowDesign kRows[ReactionRowCount] = {
    {"TLabel", "TempReaktio", "Button1", "TA"},     {"HLabel", "HumReaktio", "Button2", "HA"},
    {"P1Label", "P1Reaktio", "Button3", "P1A"},     {"P2Label", "P2Reaktio", "Button4", "P2A"},
    {"P3Label", "P3Reaktio", "Button5", "P3A"},     {"D1Label", "D1Reaktio", "Button6", "D1A"},
    {"D2Label", "D2Reaktio", "Button7", "D2A"},     {"D3Label", "D3Reaktio", "Button8", "D3A"},
    {"SLabel", "SecReaktio", "Button9", "SA"},      {"M1Label", "USVM1Reaktio", "Button10", "M1A"},
    {"B1Label", "USVB1Reaktio", "Button11", "B1A"}, {"M2Label", "USVM2Reaktio", "Button12", "M2A"},
    {"B2Label", "USVB2Reaktio", "Button13", "B2A"},
};

using TableSnapshot = std::vector<std::pair<std::string, bool>>;

// Copies each row's text and switch into values of its own, so a snapshot taken before the dialog
// runs stays unchanged when the settings are written and can be compared with a later one by ==.
TableSnapshot Snapshot(const MonitorSettings& settings)
{
    TableSnapshot rows;
    for (const ConstReactionRow& row : ReactionTable(settings))
        rows.emplace_back(std::string(row.ProgramText()), row.Enabled);
    return rows;
}

// Every row with a program of its own; every third switch on.
void FillTable(MonitorSettings& settings)
{
    int n = 0;
    for (const ReactionRow& row : ReactionTable(settings)) {
        CopyText(row.Program, "/usr/local/bin/reaction" + std::to_string(n) + ".sh");
        // Switches on rows 0, 3, 6, 9 and 12. Row 4, phase 3, stays off because 4 % 3 is 1, so a
        // test that wants it on must set it afterwards.
        row.Enabled = n % 3 == 0;
        ++n;
    }
}

// The base is a parameter so that the same members serve tests with and without the simulator.
// Members are initialised in the order they are declared: demo takes cycle and addresses inside
// settings, and form takes settings and chooser, so both must stay below what they are given.
template <typename Base>
class ReactionsDialog : public Base {
protected:
    MonitorSettings settings;
    AlarmStateTable alarmState {};  // the watch's, forgotten when the dialog asks
    FakeFileChooser chooser;
    LibraryDevice device;
    std::int32_t cycle = 40;
    DemoDevice demo {cycle, settings.Names, {&settings.TempFan, &settings.TempAlarm, &settings.HumAlarm}};
    TForm3 form {settings, [this] { alarmState.fill(0); }, chooser};
};

using DemoReactions = ReactionsDialog<::testing::Test>;
class DeviceReactions : public ReactionsDialog<SimulatorFixture> {
protected:
    // The dialog's own device, on the simulator as COM1.
    void SetUp() override
    {
        // The simulator must be up before the port is opened. If opening fails, the fatal
        // assertion in SetUp keeps the test body from running against a closed device.
        SimulatorFixture::SetUp();
        ASSERT_TRUE(this->device.Open(0)) << this->device.Reason();
    }
};

TEST_F(DemoReactions, ShowsCachedNamesAndTheTable)
{
    FillTable(settings);
    // FillTable left this row off. Switching it on gives the one row whose box is disabled a
    // checked state to show, and it has to happen before the snapshot below.
    test::Switch(settings, test::Kind::Phase, 3) = true;
    CopyText(test::CachedName(settings, test::Kind::Phase, 1), "Einspeisung L1");
    // The cached names hold one byte per character, here 0xFC for ü, while the label is compared
    // as Unicode. The check therefore covers the conversion as well.
    CopyText(test::CachedName(settings, test::Kind::DigitalInput, 3), "Containert\xfcr");
    CopyText(test::CachedName(settings, test::Kind::UpsBattery, 2), "Talvorn-Battery");
    const TableSnapshot stored = Snapshot(settings);

    WhileModal steps(form, [&] {
        EXPECT_EQ(Label(form, "P1Label").text(), QStringLiteral("Einspeisung L1"));
        EXPECT_EQ(Label(form, "D3Label").text(), QStringLiteral("Containertür"));
        EXPECT_EQ(Label(form, "B2Label").text(), QStringLiteral("Talvorn-Battery"));
        EXPECT_EQ(Label(form, "P2Label").text(), QString());  // empty cache entry
        EXPECT_EQ(Label(form, "TLabel").text(), QStringLiteral("Temp.-Alarm"));
        EXPECT_EQ(Label(form, "HLabel").text(), QStringLiteral("Feuchte-Alarm"));
        EXPECT_EQ(Label(form, "SLabel").text(), QStringLiteral("Sicherheits-Alarm"));
        for (std::size_t row = 0; row < ReactionRowCount; ++row) {
            EXPECT_EQ(Edit(form, kRows[row].edit).text().toStdString(), stored[row].first) << kRows[row].edit;
            EXPECT_EQ(Box(form, kRows[row].check).isChecked(), stored[row].second) << kRows[row].check;
            // Row 4 is phase 3, the only row whose switch cannot be operated with the
            // demonstration device. Its stored state is still shown, as the check above expects.
            EXPECT_EQ(Box(form, kRows[row].check).isEnabled(), row != 4) << kRows[row].check;
        }
        Click(form, "BitBtn1");
    });
    EXPECT_FALSE(form.ShowReactions(demo));
    // Without this check, steps that never ran would leave their expectations unevaluated and
    // unnoticed.
    EXPECT_TRUE(steps.Ran());
}

TEST_F(DemoReactions, SetzenStoresEveryEditAndSwitch)
{
    test::Switch(settings, test::Kind::Phase, 3) = true;  // its box is disabled: it must come back as stored
    WhileModal steps(form, [&] {
        for (std::size_t row = 0; row < ReactionRowCount; ++row) {
            Retype(Edit(form, kRows[row].edit), QStringLiteral("/opt/alarm/r%1.sh").arg(row));
            // One click turns a box on only if it started off. Row 4 is even too, but its disabled
            // box ignores the click and keeps the tick it was stored with.
            if (row % 2 == 0)
                QTest::mouseClick(&Box(form, kRows[row].check), Qt::LeftButton);
        }
        // Replaces the text the loop typed into row 7, so that one program name with umlauts goes
        // through storing. This is why row 7 has its own expected value below.
        Retype(Edit(form, "D3Reaktio"), QStringLiteral("Türöffner.bat"));
        Click(form, "Setzen");
    });
    EXPECT_TRUE(form.ShowReactions(demo));
    EXPECT_TRUE(steps.Ran());

    const TableSnapshot table = Snapshot(settings);
    for (std::size_t row = 0; row < ReactionRowCount; ++row) {
        // The literal is split after \xf6 because a hex escape takes in every hex digit that
        // follows, and the f of "ffner" would be read as part of it.
        const std::string program = row == 7 ? "T\xfcr\xf6"
                                               "ffner.bat"
                                             : "/opt/alarm/r" + std::to_string(row) + ".sh";
        EXPECT_EQ(table[row].first, program) << kRows[row].edit;
        EXPECT_EQ(table[row].second, row == 4 || row % 2 == 0) << kRows[row].check;
    }
}

TEST_F(DemoReactions, AbortLeavesTheTableAsItWas)
{
    FillTable(settings);
    const TableSnapshot stored = Snapshot(settings);
    // Both rounds use the same form and settings, so the second also shows that a dialog aborted
    // once can be opened and aborted again.
    for (const AbortBy by : {AbortBy::Button, AbortBy::Escape}) {
        WhileModal steps(form, [&] {
            Retype(Edit(form, "HumReaktio"), QStringLiteral("anders.sh"));
            // HA starts off and TA starts on (rows 1 and 0 of FillTable), so the abort has to
            // discard a change in each direction.
            QTest::mouseClick(&Box(form, "HA"), Qt::LeftButton);
            QTest::mouseClick(&Box(form, "TA"), Qt::LeftButton);
            Abort(form, "BitBtn1", by);
        });
        EXPECT_FALSE(form.ShowReactions(demo)) << NameOf(by);
        EXPECT_TRUE(steps.Ran());
        EXPECT_EQ(Snapshot(settings), stored) << NameOf(by);
    }
}

class BrowseReactions : public DemoReactions {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(workingDirectory.IsValid());
        // These two names belong to rows 5 and 11, whose chooser titles are expected to come from
        // the cache. Row 12 is left without a name for the empty-title case.
        CopyText(test::CachedName(settings, test::Kind::DigitalInput, 1), "Rauchgas-Melder");
        CopyText(test::CachedName(settings, test::Kind::UpsMains, 2), "Phase 2 mit FI-Schutz");
        chooser.wanderTo = elsewhere.Path();  // a real chooser may move the process
    }

    ScopedCurrentDirectory workingDirectory;
    TemporaryFolder elsewhere;
};

TEST_F(BrowseReactions, ChosenPathGoesIntoTheRowAndTheWorkingDirectoryStays)
{
    struct Case {
        std::size_t row;
        QString title;
        QString file;
    };
    const Case cases[] = {
        {0, QStringLiteral("Ext. Datei für Temperaturalarm"), QStringLiteral("reaktion0.sh")},
        {1, QStringLiteral("Ext. Datei für Feuchtigkeitsalarm"), QStringLiteral("reaktion1.sh")},
        {5, QStringLiteral("Rauchgas-Melder"), QStringLiteral("reaktion5.sh")},
        {8, QStringLiteral("Sicherheitsalarm"), QStringLiteral("reaktion8.sh")},
        {11, QStringLiteral("Phase 2 mit FI-Schutz"), QStringLiteral("Alarm Skripte/feuchte.sh")},
        {12, QString(), QStringLiteral("reaktion12.sh")},  // empty cache entry: the platform's default title
    };
    // Taken before the dialog opens, so that every later comparison is against the directory the
    // test started in.
    const QString here = QDir::currentPath();
    WhileModal steps(form, [&] {
        for (const Case& c : cases) {
            const QString path = elsewhere.FilePath(c.file);
            chooser.answer = path;
            Click(form, kRows[c.row].browse);
            // A path with a blank is written in quotes, so that it runs as one program.
            const QString commandLine = c.file.contains(u' ') ? u'"' + path + u'"' : path;
            EXPECT_EQ(Edit(form, kRows[c.row].edit).text(), commandLine) << kRows[c.row].browse;
            EXPECT_EQ(chooser.lastTitle, c.title) << kRows[c.row].browse;
            EXPECT_EQ(QDir::currentPath(), here) << kRows[c.row].browse;
        }
        const QString executables = QStringLiteral("Programme mit Ausführungsrecht (*)");
        EXPECT_EQ(chooser.lastFilters.nameFilters,
                  QStringList({QStringLiteral("ausführbare Dateien (*.BAT *.EXE *.COM *.bat *.exe *.com)"), executables,
                               QStringLiteral("Alle Dateien (*)")}));
        EXPECT_EQ(chooser.lastFilters.executablesOnly, executables);
        EXPECT_EQ(chooser.lastFilters.selected, executables);  // Linux: the programs without endings
        Click(form, "BitBtn1");
    });
    EXPECT_FALSE(form.ShowReactions(demo));
    // One chooser call per click, six in all. The count also proves that the steps ran.
    EXPECT_EQ(chooser.calls, static_cast<int>(std::size(cases)));
    // Row 0 received a path in its edit, but the dialog was left by the abort button, so the
    // stored program must still be empty.
    EXPECT_EQ(TextOf(test::Program(settings, test::Kind::Temperature)), "");  // only Setzen changes the table
}

// One handler serves every row: each row's "..." fills that row's edit and
// no other.
TEST_F(BrowseReactions, EachRowsChooserFillsThatRowOnly)
{
    WhileModal steps(form, [&] {
        // A known text in every edit makes a path written into the wrong row visible.
        for (std::size_t row = 0; row < ReactionRowCount; ++row)
            Retype(Edit(form, kRows[row].edit), QStringLiteral("vorher"));
        for (std::size_t row = 0; row < ReactionRowCount; ++row) {
            chooser.answer = elsewhere.FilePath(QStringLiteral("zeile%1.sh").arg(row));
            Click(form, kRows[row].browse);
            for (std::size_t other = 0; other < ReactionRowCount; ++other) {
                // After the click in row 2, for example, rows 0 to 2 hold zeile0.sh to zeile2.sh
                // and rows 3 to 12 still hold "vorher". Checking all rows after each click also
                // catches an earlier row being overwritten.
                const QString expected = other <= row ? elsewhere.FilePath(QStringLiteral("zeile%1.sh").arg(other))
                                                      : QStringLiteral("vorher");
                EXPECT_EQ(Edit(form, kRows[other].edit).text(), expected)
                    << kRows[row].browse << " then " << kRows[other].edit;
            }
        }
        Click(form, "BitBtn1");
    });
    EXPECT_FALSE(form.ShowReactions(demo));
    EXPECT_EQ(chooser.calls, static_cast<int>(ReactionRowCount));
}

TEST_F(BrowseReactions, CancelChangesNothing)
{
    CopyText(test::Program(settings, test::Kind::DigitalInput, 1), "/opt/alt.sh");
    const QString here = QDir::currentPath();
    WhileModal steps(form, [&] {
        // An empty answer stands for a chooser that was cancelled.
        chooser.answer.reset();
        Click(form, "Button6");
        EXPECT_EQ(chooser.calls, 1);
        EXPECT_EQ(Edit(form, "D1Reaktio").text(), QStringLiteral("/opt/alt.sh"));
        EXPECT_EQ(QDir::currentPath(), here);
        // Leaves by Setzen rather than abort, so that whatever the edit holds is written back. An
        // edit emptied by the cancelled chooser would then show up in the settings.
        Click(form, "Setzen");
    });
    EXPECT_TRUE(form.ShowReactions(demo));
    EXPECT_EQ(TextOf(test::Program(settings, test::Kind::DigitalInput, 1)), "/opt/alt.sh");
}

TEST_F(DemoReactions, ProgramTextsStopAt127Characters)
{
    const QString tooLong(130, QLatin1Char('a'));
    // 200 characters without a blank: no quotes are involved, and the path is expected to be cut
    // to its first 127.
    const QString longPath = QStringLiteral("/") + QString(199, QLatin1Char('p'));
    // 126 characters with a blank: in quotes it would be cut.
    const QString blankPath = QStringLiteral("/Alarm Skripte/") + QString(111, QLatin1Char('s'));
    // The folder part has 15 characters, so the path has 125. The two quotes bring it to 127, the
    // longest text that still fits.
    const QString shortBlankPath = QStringLiteral("/Alarm Skripte/") + QString(110, QLatin1Char('s'));
    WhileModal steps(form, [&] {
        QLineEdit& typed = Edit(form, "TempReaktio");
        EXPECT_EQ(typed.maxLength(), 127);
        typed.clear();
        Type(typed, tooLong);
        // The last three of the 130 typed characters are refused.
        EXPECT_EQ(typed.text(), tooLong.left(127));
        chooser.answer = longPath;
        Click(form, "Button13");
        EXPECT_EQ(Edit(form, "USVB2Reaktio").text(), longPath.left(127));
        chooser.answer = blankPath;
        Click(form, "Button12");
        // Quoting would make 128 characters and lose the closing quote, so the path is expected
        // whole but without quotes.
        EXPECT_EQ(Edit(form, "USVM2Reaktio").text(), blankPath);
        chooser.answer = shortBlankPath;
        Click(form, "Button11");
        EXPECT_EQ(Edit(form, "USVB1Reaktio").text(), u'"' + shortBlankPath + u'"');
        Click(form, "Setzen");
    });
    EXPECT_TRUE(form.ShowReactions(demo));
    EXPECT_EQ(TextOf(test::Program(settings, test::Kind::Temperature)), std::string(127, 'a'));
    EXPECT_EQ(TextOf(test::Program(settings, test::Kind::UpsBattery, 2)), longPath.left(127).toStdString());
}

TEST_F(DeviceReactions, OpeningResetsTheAlarmStateAndShowsTheDevicesInputs)
{
    // The simulator is set up before the dialog is shown, because the labels are expected to
    // reflect the device's inputs at opening.
    Sim("name 1201 Einspeisung L1");
    Sim("name 1212 Container-T\xfcr");
    Sim("unused digital2");
    // Non-zero everywhere, so that the comparison with an empty table at the end can only succeed
    // if the dialog called the reset given to it.
    alarmState.fill(1);
    WhileModal steps(form, [&] {
        EXPECT_EQ(Label(form, "P1Label").text(), QStringLiteral("Einspeisung L1"));
        EXPECT_EQ(Label(form, "P3Label").text(), QStringLiteral("Phase 3 nicht verwendet"));
        EXPECT_EQ(Label(form, "D2Label").text(), QStringLiteral("Digital 2 nicht verwendet"));
        EXPECT_EQ(Label(form, "D3Label").text(), QStringLiteral("Container-Tür"));
        // This test sets no name for the UPS inputs, yet a text is expected here, whereas with the
        // demonstration device an empty cache entry gives an empty label.
        EXPECT_EQ(Label(form, "B2Label").text(), QStringLiteral("USV 2 Batterie"));
        EXPECT_EQ(Label(form, "M1Label").text(), QStringLiteral("USV 1 Netz"));
        EXPECT_EQ(Label(form, "TLabel").text(), QStringLiteral("Temp.-Alarm"));
        // Rows 4 and 6 are phase 3 and digital input 2, the two inputs shown above as not in use.
        for (std::size_t row = 0; row < ReactionRowCount; ++row)
            EXPECT_EQ(Box(form, kRows[row].check).isEnabled(), row != 4 && row != 6) << kRows[row].check;
        Click(form, "BitBtn1");
    });
    EXPECT_FALSE(form.ShowReactions(device));
    EXPECT_TRUE(steps.Ran());
    EXPECT_EQ(alarmState, AlarmStateTable());  // also when left with the abort button
}

TEST_F(DeviceReactions, AbsentPhase3KeepsItsStoredSwitch)
{
    // Both values are needed: with false alone, a dialog that stored every disabled box as off
    // would pass unnoticed.
    for (const bool stored : {true, false}) {
        test::Switch(settings, test::Kind::Phase, 3) = stored;
        WhileModal steps(form, [&] {
            EXPECT_FALSE(Box(form, "P3A").isEnabled());
            EXPECT_EQ(Box(form, "P3A").isChecked(), stored);
            Click(form, "Setzen");
        });
        EXPECT_TRUE(form.ShowReactions(device));
        EXPECT_TRUE(steps.Ran());
        EXPECT_EQ(test::Switch(settings, test::Kind::Phase, 3), stored);
    }
    // The form and the open device stay the same, so the box can only become enabled if the dialog
    // asks again which inputs are in use each time it is shown.
    Sim("used phase3");
    WhileModal steps(form, [&] {
        EXPECT_TRUE(Box(form, "P3A").isEnabled());
        Click(form, "BitBtn1");
    });
    EXPECT_FALSE(form.ShowReactions(device));
}

}  // namespace
}  // namespace rmk40::test
