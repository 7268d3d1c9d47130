#include "app/settings/ReactionTable.h"

#include <gtest/gtest.h>

#include "app/settings/TextBuffer.h"

#include <stdexcept>
#include <utility>

namespace rmk40 {
namespace {

// Row order, alarm status position and settings keys of the reactions table.
struct ExpectedRow {
    int StatusPosition;
    const char* ProgramKey;
    const char* SwitchKey;
};

constexpr ExpectedRow ExpectedRows[ReactionRowCount] = {
    {1, "TAlarmF", "TAlarmE"},    {0, "HAlarmF", "HAlarmE"},    {2, "P1AlarmF", "P1AlarmE"},
    {3, "P2AlarmF", "P2AlarmE"},  {4, "3AlarmF", "P3AlarmE"},   {11, "D1AlarmF", "D1AlarmE"},
    {12, "D2AlarmF", "D2AlarmE"}, {13, "D3AlarmF", "D3AlarmE"}, {14, "SecAlarmF", "SecAlarmE"},
    {6, "USV1MF", "USV1ME"},      {5, "USV1BF", "USV1BE"},      {8, "USV2MF", "USV2ME"},
    {7, "USV2BF", "USV2BE"},
};

TEST(ReactionTableTest, RowsFollowTheFixedOrder)
{
    for (std::size_t i = 0; i < ReactionRowCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ReactionRowSources()[i]->Position, ExpectedRows[i].StatusPosition);
        EXPECT_EQ(ReactionRowSources()[i]->ReactionKey, ExpectedRows[i].ProgramKey);
        EXPECT_EQ(ReactionRowSources()[i]->SwitchKey, ExpectedRows[i].SwitchKey);
    }
}

// A row seen by the table and the same source's row seen by ReactionOf are
// one and the same storage.
TEST(ReactionTableTest, RowsViewTheFieldsOfTheirSources)
{
    MonitorSettings settings;
    auto rows = ReactionTable(settings);
    for (std::size_t i = 0; i < ReactionRowCount; ++i) {
        CopyText(rows[i].Program, "row " + std::to_string(i));
        rows[i].Enabled = i % 3 == 0;
    }
    for (std::size_t i = 0; i < ReactionRowCount; ++i) {
        SCOPED_TRACE(i);
        const ConstReactionRow row = ReactionOf(std::as_const(settings), *SourceAt(ExpectedRows[i].StatusPosition));
        EXPECT_EQ(row.ProgramText(), "row " + std::to_string(i));
        EXPECT_EQ(row.Enabled, i % 3 == 0);
        EXPECT_EQ(rows[i].StatusPosition, ExpectedRows[i].StatusPosition);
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
