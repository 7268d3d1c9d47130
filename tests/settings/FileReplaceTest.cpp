/*
 * Checks that ReplaceFileAtomically swaps in new content as a whole or leaves the old file as it
 * was. The tests call it on a target in a temporary folder and then compare both the bytes and the
 * list of file names, so a leftover shows as well as wrong content. A hook between writing the
 * temporary file and renaming it lets them look at that moment, throw from it or kill the process
 * in it.
 */
#include "app/settings/FileReplace.h"

#include <gtest/gtest.h>

#include <csignal>
#include <stdexcept>
#include <sys/stat.h>

#include "SettingsTestData.h"

namespace rmk40 {
namespace {

class FileReplaceTest : public testing::Test {
protected:
    test::TemporaryDirectory directory_;
    // Built from directory_, which therefore has to be declared first.
    std::string target_ = directory_.File("RMK40.INI");
};

TEST_F(FileReplaceTest, CreatesAndReplacesWithoutLeavingTemporaryFiles)
{
    ASSERT_TRUE(ReplaceFileAtomically(target_, "one", std::nullopt));
    EXPECT_EQ(test::ReadBytes(target_), "one");
    ASSERT_TRUE(ReplaceFileAtomically(target_, "two", std::nullopt));
    EXPECT_EQ(test::ReadBytes(target_), "two");
    EXPECT_EQ(directory_.FileNames(), std::vector<std::string> {"RMK40.INI"});
}

TEST_F(FileReplaceTest, GivesTheNewFileTheModeItIsGiven)
{
    ASSERT_TRUE(ReplaceFileAtomically(target_, "x", mode_t {0640}));
    struct stat status { };
    ASSERT_EQ(stat(target_.c_str(), &status), 0);
    // st_mode also carries the file type, so the mask keeps just the permission and set-id bits
    // for the comparison with 0640.
    EXPECT_EQ(status.st_mode & 07777, 0640u);
}

TEST_F(FileReplaceTest, FailsWhenTheFolderIsMissing)
{
    EXPECT_FALSE(ReplaceFileAtomically(directory_.File("missing/RMK40.INI"), "x", std::nullopt));
    EXPECT_TRUE(directory_.FileNames().empty());
}

TEST_F(FileReplaceTest, HookSeesTheCompleteTemporaryFileBesideTheUntouchedTarget)
{
    test::WriteBytes(target_, "old");
    std::string seenTemporary;
    FileReplaceHooks hooks;
    hooks.AfterTemporaryWritten = [&](const std::string& temporaryPath) {
        seenTemporary = test::ReadBytes(temporaryPath);
        EXPECT_EQ(test::ReadBytes(target_), "old");
        // The temporary file has to share the target's folder, because a rename is atomic only
        // within one file system.
        EXPECT_EQ(std::filesystem::path(temporaryPath).parent_path(), directory_.Path());
    };
    ASSERT_TRUE(ReplaceFileAtomically(target_, "new", std::nullopt, hooks));
    EXPECT_EQ(seenTemporary, "new");
    EXPECT_EQ(test::ReadBytes(target_), "new");
}

TEST_F(FileReplaceTest, AFailingStepAfterTheTemporaryFileLeavesTheTargetAndCleansUp)
{
    test::WriteBytes(target_, "old");
    FileReplaceHooks hooks;
    hooks.AfterTemporaryWritten = [](const std::string&) { throw std::runtime_error("stopped"); };
    EXPECT_THROW(ReplaceFileAtomically(target_, "new", std::nullopt, hooks), std::runtime_error);
    EXPECT_EQ(test::ReadBytes(target_), "old");
    EXPECT_EQ(directory_.FileNames(), std::vector<std::string> {"RMK40.INI"});
}

// A kill between writing and renaming leaves the old file whole and the
// complete new content beside it; the next replacement is not disturbed.
TEST_F(FileReplaceTest, ProcessKilledAfterTheTemporaryFileLeavesTheOldFileWhole)
{
    test::WriteBytes(target_, "old");
    FileReplaceHooks hooks;
    hooks.AfterTemporaryWritten = [](const std::string&) { std::raise(SIGKILL); };
    // The statement runs in a child process, so the signal ends that child while the test goes on
    // to examine the folder it left behind.
    EXPECT_EXIT(ReplaceFileAtomically(target_, "new", std::nullopt, hooks), testing::KilledBySignal(SIGKILL), "");

    EXPECT_EQ(test::ReadBytes(target_), "old");
    const auto names = directory_.FileNames();
    ASSERT_EQ(names.size(), 2u);
    // The temporary name is not fixed, so it is found as whichever of the two names is not the
    // target's.
    EXPECT_EQ(test::ReadBytes(directory_.File(names[0] == "RMK40.INI" ? names[1] : names[0])), "new");
    ASSERT_TRUE(ReplaceFileAtomically(target_, "later", std::nullopt));
    EXPECT_EQ(test::ReadBytes(target_), "later");
}

}  // namespace
}  // namespace rmk40
