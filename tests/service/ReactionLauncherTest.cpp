// Reaction programs started without a shell, detached from the daemon's
// signals and files, and reaped once they end.

#include "service/ReactionLauncher.h"

#include "tests/support/TestFiles.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <unistd.h>

namespace rmk40::service {
namespace {

// The ends the launcher told, as DescribeEnd words them ("" for status 0).
class Ends {
public:
    // The callback keeps a pointer to this object, so a test has to wait for each end it asked for
    // before the object goes out of scope.
    ReactionLauncher::Ended watch()
    {
        return [this](int status) {
            std::lock_guard lock(mutex_);
            told_.push_back(ReactionLauncher::DescribeEnd(status));
        };
    }
    // The count is the total since the object was made, not the number of new ends. What was told
    // is returned even if it is fewer, and the caller's comparison then fails.
    std::vector<std::string> wait(std::size_t count)
    {
        test::WaitFor([&] {
            std::lock_guard lock(mutex_);
            return told_.size() >= count;
        });
        // The lock taken in the condition is released by now; a std::mutex must not be locked
        // twice by one thread.
        std::lock_guard lock(mutex_);
        return told_;
    }

private:
    std::mutex mutex_;
    std::vector<std::string> told_;
};

// Children of this process that have ended and were not reaped.
int Zombies()
{
    int zombies = 0;
    DIR* proc = ::opendir("/proc");
    for (dirent* entry; (entry = ::readdir(proc)) != nullptr;) {
        std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
        std::string pid, name, state;
        long parent = 0;
        // The stat file starts with the process id, the name, the state and the parent's id. For
        // entries of /proc that are no process the file does not open, the read fails and the
        // entry is skipped.
        if (stat >> pid >> name >> state >> parent && parent == ::getpid() && state == "Z")
            ++zombies;
    }
    ::closedir(proc);
    return zombies;
}

TEST(ReactionLauncher, TheArgumentsReachTheProgramAsTheyAreWithTheEnvironmentAdded)
{
    test::TemporaryDirectory dir;
    const std::string out = dir.File("out");
    ::setenv("RMK40_EVENT", "stale", 1);
    ReactionLauncher launcher;
    Ends ends;
    // With sh -c the first argument after the script becomes $0, here the output file, and the
    // rest become "$@". A shell in between would have expanded "$HOME" and "*" and run what
    // follows the semicolon.
    EXPECT_EQ(launcher.start({"/bin/sh", "-c", "printf '%s|' \"$@\" \"$RMK40_EVENT\" \"$HOME\" > \"$0\"", out, "a b",
                              "$HOME", "*", "; rm -rf /x"},
                             {"RMK40_EVENT=begin"}, ends.watch()),
              std::nullopt);
    // start returns while the program may still be running, so the file is complete only after its
    // end was told.
    EXPECT_EQ(ends.wait(1), std::vector<std::string> {""});
    // The argument $HOME arrives as those five characters, while the script's own $HOME shows the
    // inherited environment. The added RMK40_EVENT replaces the "stale" value set above.
    EXPECT_EQ(test::ReadBytes(out), std::string("a b|$HOME|*|; rm -rf /x|begin|") + std::getenv("HOME") + "|");
    ::unsetenv("RMK40_EVENT");
}

TEST(ReactionLauncher, AProgramThatCannotStartSaysWhy)
{
    ReactionLauncher launcher;
    // A failed start is returned as text at once, so no callback is needed to learn of it; nullopt
    // means the program runs.
    EXPECT_EQ(launcher.start({"/nonexistent/page-oncall"}, {}), "/nonexistent/page-oncall: No such file or directory");
    EXPECT_EQ(launcher.start({"rmk40-no-such-reaction"}, {}), "rmk40-no-such-reaction: No such file or directory");
    test::TemporaryDirectory dir;
    // The file exists but has no execute permission, which gives a different reason than a missing
    // one.
    test::WriteBytes(dir.File("script"), "#!/bin/sh\n");
    EXPECT_EQ(launcher.start({dir.File("script")}, {}), dir.File("script") + ": Permission denied");
    EXPECT_EQ(launcher.start({}, {}), "no program named");
}

TEST(ReactionLauncher, EveryEndIsReapedAndToldWithItsStatus)
{
    ReactionLauncher launcher;
    Ends ends;
    ASSERT_EQ(launcher.start({"/bin/sh", "-c", "exit 3"}, {}, ends.watch()), std::nullopt);
    ASSERT_EQ(ends.wait(1), std::vector<std::string> {"exited with status 3"});
    ASSERT_EQ(launcher.start({"/bin/sh", "-c", "kill -KILL $$"}, {}, ends.watch()), std::nullopt);
    // The list still holds the first end, hence a total of 2 and a look at the last entry.
    ASSERT_EQ(ends.wait(2).back(), "ended by signal 9");
    // Many short programs at once may end close together, and each must still be told: 1 + 1 + 20
    // makes the 22 below.
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ(launcher.start({"/bin/true"}, {}, ends.watch()), std::nullopt);
    EXPECT_EQ(ends.wait(22).size(), 22u);
    EXPECT_EQ(Zombies(), 0);
}

// The daemon blocks and ignores signals and holds its ports and sockets open:
// a reaction gets none of that.
TEST(ReactionLauncher, TheProgramHasTheDefaultSignalsAndNoneOfTheDaemonsFiles)
{
    test::TemporaryDirectory dir;
    // Opened without O_CLOEXEC, so a plain fork and exec would pass it on to the program.
    const int held = ::open(dir.File("held").c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(held, 3);
    // A blocked signal mask is inherited by child processes and by new threads, so it is set
    // before the launcher is made.
    sigset_t term, previous;
    sigemptyset(&term);
    sigaddset(&term, SIGTERM);
    ::pthread_sigmask(SIG_BLOCK, &term, &previous);
    const auto pipeHandler = std::signal(SIGPIPE, SIG_IGN);

    ReactionLauncher launcher;
    Ends ends;
    const std::string fd = "/proc/self/fd/" + std::to_string(held);
    // The script has three outcomes: status 1 if the file is still open in it, status 0 if SIGTERM
    // stayed blocked, and an end by signal 15 only if both were reset.
    EXPECT_EQ(
        launcher.start({"/bin/sh", "-c", "test -e " + fd + " && exit 1; kill -TERM $$; exit 0"}, {}, ends.watch()),
        std::nullopt);
    EXPECT_EQ(ends.wait(1), std::vector<std::string> {"ended by signal 15"});

    // Restored because the handler and the mask belong to the test process and would carry over
    // into later tests.
    std::signal(SIGPIPE, pipeHandler);
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    ::close(held);
}

}  // namespace
}  // namespace rmk40::service
