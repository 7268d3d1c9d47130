/*
 * Checks that the settings path is the directory, two slashes and RMK40.INI, for a given directory
 * and for the current one.
 */
#include "app/settings/IniPath.h"

#include <gtest/gtest.h>

#include "SettingsTestData.h"

namespace rmk40 {
namespace {

TEST(IniPathTest, DirectoryIsFollowedByADoubledSeparator)
{
    EXPECT_EQ(IniPathIn("/home/rmk"), "/home/rmk//RMK40.INI");
}

TEST(IniPathTest, CurrentDirectoryIsUsedAsTheSystemReportsIt)
{
    const test::TemporaryDirectory directory;
    const test::CurrentDirectoryScope scope(directory.Path());
    // Read back after the change of directory, since the system may report another spelling than
    // directory.Path(), for instance with links resolved.
    const std::string expected = std::filesystem::current_path().string() + "//RMK40.INI";
    EXPECT_EQ(CurrentIniPath(), expected);
}

TEST(IniPathTest, RootDirectoryGivesThreeSeparators)
{
    const test::CurrentDirectoryScope scope("/");
    // The root's own slash comes before the two added ones.
    EXPECT_EQ(CurrentIniPath(), "///RMK40.INI");
}

TEST(IniPathTest, DoubledSeparatorNamesTheFileInTheDirectory)
{
    const test::TemporaryDirectory directory;
    test::WriteBytes(directory.File("RMK40.INI"), "x");
    EXPECT_EQ(test::ReadBytes(IniPathIn(directory.Path().string())), "x");
}

}  // namespace
}  // namespace rmk40
