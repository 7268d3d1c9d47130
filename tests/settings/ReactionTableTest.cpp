#include "app/settings/ReactionTable.h"

#include <gtest/gtest.h>

#include "app/settings/TextBuffer.h"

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
        EXPECT_EQ(ReactionRowDefinitions[i].StatusPosition, ExpectedRows[i].StatusPosition);
        EXPECT_EQ(ReactionRowDefinitions[i].ProgramKey, ExpectedRows[i].ProgramKey);
        EXPECT_EQ(ReactionRowDefinitions[i].SwitchKey, ExpectedRows[i].SwitchKey);
    }
}

TEST(ReactionTableTest, RowsViewTheNamedFieldsOfTheSettings)
{
    MonitorSettings settings;
    auto rows = ReactionTable(settings);
    for (std::size_t i = 0; i < ReactionRowCount; ++i) {
        CopyText(rows[i].Program, "row " + std::to_string(i));
        rows[i].Enabled = i % 3 == 0;
    }
    const char* const programs[ReactionRowCount]
        = {settings.TAlarmF,  settings.HAlarmF,  settings.P1AlarmF, settings.P2AlarmF,  settings.P3AlarmF,
           settings.D1AlarmF, settings.D2AlarmF, settings.D3AlarmF, settings.SecAlarmF, settings.USV1MF,
           settings.USV1BF,   settings.USV2MF,   settings.USV2BF};
    const bool switches[ReactionRowCount]
        = {settings.TAlarmE,  settings.HAlarmE,  settings.P1AlarmE, settings.P2AlarmE,  settings.P3AlarmE,
           settings.D1AlarmE, settings.D2AlarmE, settings.D3AlarmE, settings.SecAlarmE, settings.USV1ME,
           settings.USV1BE,   settings.USV2ME,   settings.USV2BE};
    for (std::size_t i = 0; i < ReactionRowCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(programs[i], ("row " + std::to_string(i)).c_str());
        EXPECT_EQ(switches[i], i % 3 == 0);
        EXPECT_EQ(rows[i].StatusPosition, ExpectedRows[i].StatusPosition);
    }
}

TEST(ReactionTableTest, ConstRowsShowTheCurrentValues)
{
    MonitorSettings settings;
    CopyText(settings.SecAlarmF, "C:\\SEC.BAT");
    settings.SecAlarmE = true;
    const auto rows = ReactionTable(static_cast<const MonitorSettings&>(settings));
    EXPECT_EQ(rows[8].ProgramText(), "C:\\SEC.BAT");
    EXPECT_TRUE(rows[8].Enabled);
    EXPECT_EQ(rows[0].ProgramText(), "");
    EXPECT_EQ(rows[8].Program.size(), ReactionProgramSize);
}

}  // namespace
}  // namespace rmk40
