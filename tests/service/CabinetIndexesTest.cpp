// The SNMP index of a cabinet stays with its name across restarts and
// re-reads, and no index is ever given to a second name.

#include "service/snmp/CabinetIndexes.h"

#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

namespace rmk40::test {
namespace {

using service::snmp::CabinetIndexes;

TEST(CabinetIndexes, KeepTheirNamesAcrossRestartsAndNeverGoToAnotherName)
{
    TemporaryDirectory dir;
    const auto state = dir.Path() / "state";  // made on the first write
    {
        CabinetIndexes indexes(state);
        EXPECT_FALSE(indexes.assign({"nord", "sued"}));
        EXPECT_EQ(indexes.indexOf("nord"), 1UL);
        EXPECT_EQ(indexes.indexOf("sued"), 2UL);
    }
    // A re-read without "nord", then one that adds a cabinet sorted before
    // both: the old ones keep theirs, the new one gets a new one.
    CabinetIndexes restarted(state);
    EXPECT_FALSE(restarted.assign({"sued"}));
    EXPECT_FALSE(restarted.assign({"archiv", "sued"}));
    EXPECT_EQ(restarted.indexOf("sued"), 2UL);
    EXPECT_EQ(restarted.indexOf("archiv"), 3UL);
    EXPECT_EQ(restarted.indexOf("nord"), 1UL);
    EXPECT_EQ(CabinetIndexes(state).indexOf("archiv"), 3UL);
}

TEST(CabinetIndexes, LeaveOutLinesTheyCannotReadAndGiveTheirNamesNewIndexes)
{
    TemporaryDirectory dir;
    WriteBytes((dir.Path() / "snmp-indexes").string(), "7 nord\ngarbage\n0 null\n7 twice\n9 sued extra\n3 west\n");
    CabinetIndexes indexes(dir.Path());
    EXPECT_EQ(indexes.indexOf("nord"), 7UL);
    EXPECT_EQ(indexes.indexOf("west"), 3UL);
    EXPECT_FALSE(indexes.indexOf("twice"));
    EXPECT_FALSE(indexes.assign({"twice", "sued"}));
    EXPECT_EQ(indexes.indexOf("twice"), 8UL);
    EXPECT_EQ(indexes.indexOf("sued"), 9UL);
}

TEST(CabinetIndexes, TellWhenTheFileCannotBeWrittenAndHoldForTheRunAllTheSame)
{
    TemporaryDirectory dir;
    WriteBytes((dir.Path() / "plain").string(), "a file where the folder should be\n");
    CabinetIndexes indexes(dir.Path() / "plain" / "state");
    const std::optional<std::string> error = indexes.assign({"nord"});
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("plain"), std::string::npos) << *error;
    EXPECT_EQ(indexes.indexOf("nord"), 1UL);
}

}  // namespace
}  // namespace rmk40::test
