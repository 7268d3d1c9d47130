// The reactions dialog's rows as the watch of the cabinet takes them.

#include "app/main/WatchReactions.h"
#include "app/settings/TextBuffer.h"
#include "tests/support/SourceSettings.h"

#include <gtest/gtest.h>

namespace rmk40 {
namespace {

// The expected rows are not in the order of source positions: temperature is row 0 with position
// 1, humidity row 1 with position 0. An index into the result must therefore not be taken for a
// position.
TEST(WatchReactionsTest, EveryRowWithItsSourceCommandLineAndSwitch)
{
    MonitorSettings settings;
    using test::Kind;
    CopyText(test::Program(settings, Kind::Temperature), "/usr/local/bin/temp-alarm");
    test::Switch(settings, Kind::Temperature) = true;
    CopyText(test::Program(settings, Kind::Humidity), "/usr/local/bin/hum-alarm");
    test::Switch(settings, Kind::Humidity) = false;
    test::Switch(settings, Kind::Security) = true;
    // The third argument picks the second UPS: this setting comes out in row 12 with position 7.
    // The quotes belong to the command line and must arrive unchanged.
    CopyText(test::Program(settings, Kind::UpsBattery, 2), "notify-send \"USV 2\"");
    test::Switch(settings, Kind::UpsBattery, 2) = true;

    const std::vector<cabinet::Reaction> reactions = WatchReactions(settings);
    // The table below reads up to index 12, so a shorter result has to end the test here.
    ASSERT_EQ(reactions.size(), 13u);
    struct Row {
        std::size_t index;
        int position;
        const char* commandLine;
        bool enabled;
    };
    // Row 8 has its switch set but no program, so an enabled reaction with an empty command line
    // is kept, not dropped. Row 1 is the reverse, a program whose switch is off.
    const Row rows[] = {
        {0, 1, "/usr/local/bin/temp-alarm", true},
        {1, 0, "/usr/local/bin/hum-alarm", false},
        {8, 14, "", true},
        {12, 7, "notify-send \"USV 2\"", true},
    };
    for (const Row& row : rows) {
        const cabinet::Reaction& reaction = reactions[row.index];
        ASSERT_NE(reaction.Source, nullptr) << "row " << row.index;
        EXPECT_EQ(reaction.Source->Position, row.position) << "row " << row.index;
        EXPECT_EQ(reaction.CommandLine, row.commandLine) << "row " << row.index;
        EXPECT_EQ(reaction.Enabled, row.enabled) << "row " << row.index;
    }
}

}  // namespace
}  // namespace rmk40
