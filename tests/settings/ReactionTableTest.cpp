#include "app/settings/ReactionTable.h"

#include <gtest/gtest.h>

#include "SettingsTestData.h"
#include "app/settings/SettingsFile.h"
#include "app/settings/TextBuffer.h"

#include <stdexcept>
#include <utility>

namespace rmk40 {
namespace {

// The order of the rows and their keys show in the saved file
// (SettingsFileTest compares it with distinct_values_save.ini). Here: what is
// written through a row is what the settings save under that row's keys, and
// no two rows share a field.
TEST(ReactionTableTest, RowsWriteThroughToTheFieldsSavedUnderTheirKeys)
{
    MonitorSettings settings;
    auto rows = ReactionTable(settings);
    for (std::size_t i = 0; i < ReactionRowCount; ++i) {
        CopyText(rows[i].Program, "row " + std::to_string(i));
        rows[i].Enabled = i % 3 == 0;
    }
    const test::TemporaryDirectory directory;
    const TIniFile ini(directory.File("RMK40.INI"));
    ASSERT_TRUE(SaveSettings(settings, ini));
    for (std::size_t i = 0; i < ReactionRowCount; ++i) {
        SCOPED_TRACE(i);
        const AlarmSource& source = *ReactionRowSources()[i];
        EXPECT_EQ(ini.ReadString("RMK40 Reaktionen", std::string(source.ReactionKey), "?"), "row " + std::to_string(i));
        EXPECT_EQ(ini.ReadBool("RMK40 Rea_Enable", std::string(source.SwitchKey), i % 3 != 0), i % 3 == 0);
        const ConstReactionRow row = ReactionOf(std::as_const(settings), source);
        EXPECT_EQ(row.ProgramText(), "row " + std::to_string(i));
        EXPECT_EQ(rows[i].StatusPosition, source.Position);
    }
}

TEST(ReactionTableTest, ConstRowsShowTheCurrentValues)
{
    MonitorSettings settings;
    ReactionRow security = ReactionOf(settings, SourceOf(AlarmSourceKind::Security));
    CopyText(security.Program, "C:\\SEC.BAT");
    security.Enabled = true;
    const auto rows = ReactionTable(std::as_const(settings));
    EXPECT_EQ(rows[8].ProgramText(), "C:\\SEC.BAT");
    EXPECT_TRUE(rows[8].Enabled);
    EXPECT_EQ(rows[0].ProgramText(), "");
    EXPECT_EQ(rows[8].Program.size(), ReactionProgramSize);
}

TEST(ReactionTableTest, SourcesWithoutARowHaveNone)
{
    MonitorSettings settings;
    EXPECT_THROW(ReactionOf(settings, *SourceAt(9)), std::out_of_range);
}

}  // namespace
}  // namespace rmk40
