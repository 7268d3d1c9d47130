// Detached programs as both the monitor and rmk40d start them: no shell,
// none of the starter's files, a failed start with its reason, and the end
// reaped by the child's own pid.

#include "cabinet/ChildProcess.h"

#include "tests/support/TestFiles.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace rmk40::cabinet {
namespace {

// Waits for the child's end and gives it.
ChildEnd EndOf(pid_t pid)
{
    ChildEnd end;
    test::WaitFor([&] {
        end = ReapChild(pid);
        return end.state != ChildEnd::State::Running;
    });
    return end;
}

TEST(ChildProcess, AStartThatFailsSaysWhy)
{
    const ChildStart start = StartDetached("/nonexistent/rmk40-reaction", {"rmk40-reaction"}, ChildOutput::Discarded);
    EXPECT_FALSE(start.started());
    EXPECT_EQ(start.error, ENOENT);
    EXPECT_EQ(start.reason(), std::strerror(ENOENT));
}

TEST(ChildProcess, TheEndIsReapedOnceWithItsStatus)
{
    const ChildStart start = StartDetached("sh", {"sh", "-c", "exit 3"}, ChildOutput::Discarded);
    ASSERT_TRUE(start.started()) << start.reason();
    const ChildEnd end = EndOf(start.pid);
    ASSERT_EQ(end.state, ChildEnd::State::Ended);
    EXPECT_TRUE(WIFEXITED(end.waitStatus));
    EXPECT_EQ(WEXITSTATUS(end.waitStatus), 3);
    EXPECT_EQ(ReapChild(start.pid).state, ChildEnd::State::Gone);
}

// The arguments reach the program as they are (no shell splits or expands
// them); the added entries replace the environment's own.
TEST(ChildProcess, ArgumentsAndEnvironmentArriveAsGiven)
{
    const test::TemporaryDirectory dir;
    const std::string out = dir.File("out");
    const ChildStart start = StartDetached(
        "sh", {"sh", "-c", "printf '%s|%s|%s' \"$1\" \"$HOME\" \"$RMK40_NAME\" > \"$2\"", "sh", "a b;$x", out},
        ChildOutput::Discarded, {"HOME=/nowhere", "RMK40_NAME=Tür"});
    ASSERT_TRUE(start.started()) << start.reason();
    ASSERT_EQ(EndOf(start.pid).state, ChildEnd::State::Ended);
    EXPECT_EQ(test::ReadBytes(out), "a b;$x|/nowhere|Tür");
}

// A file the starter has open without close-on-exec is not the program's,
// and a discarded output goes to /dev/null.
TEST(ChildProcess, TheProgramHasNoneOfTheStartersFiles)
{
    const test::TemporaryDirectory dir;
    const std::string out = dir.File("out");
    // High enough to be none of the shell's own (its pipes, its saved ones).
    const int opened = ::open("/dev/null", O_RDONLY);
    const int leaked = ::fcntl(opened, F_DUPFD, 57);  // no close-on-exec
    ::close(opened);
    ASSERT_GE(leaked, 57);
    // Asked in command substitutions: the shell's own descriptors stay as
    // they were given.
    const std::string script = "out=$(readlink /proc/$$/fd/1); fd=$(test -e /proc/$$/fd/" + std::to_string(leaked)
        + " && echo ' leaked'); printf '%s%s' \"$out\" \"$fd\" > \"$1\"";
    const ChildStart start = StartDetached("sh", {"sh", "-c", script, "sh", out}, ChildOutput::Discarded);
    ::close(leaked);
    ASSERT_TRUE(start.started()) << start.reason();
    ASSERT_EQ(EndOf(start.pid).state, ChildEnd::State::Ended);
    EXPECT_EQ(test::ReadBytes(out), "/dev/null");
}

}  // namespace
}  // namespace rmk40::cabinet
