#pragma once
// Starts reaction programs and reaps them on a thread of its own, so that no
// poll thread ever waits for one and none is left a zombie. They start as
// cabinet/ChildProcess starts a detached program: the program is the first
// argument, found on PATH when it names no directory, and writes to the
// daemon's own output (the journal).

#include <sys/types.h>

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace rmk40::service {

class ReactionLauncher {
public:
    // Runs on the launcher's own thread once a started program has ended,
    // with its wait status.
    using Ended = std::function<void(int waitStatus)>;

    ReactionLauncher();
    // Programs still running run on; they are no longer waited for.
    ~ReactionLauncher();
    ReactionLauncher(const ReactionLauncher&) = delete;
    ReactionLauncher& operator=(const ReactionLauncher&) = delete;

    // Starts the program with "NAME=value" entries added to (or replacing
    // those of) the daemon's environment. Nothing when it runs, else why not.
    std::optional<std::string> start(const std::vector<std::string>& arguments,
                                     const std::vector<std::string>& environment, Ended ended = {});

    // "exited with status 3", "ended by signal 9"; empty for exit status 0.
    static std::string DescribeEnd(int waitStatus);

private:
    struct Child {
        pid_t pid;
        int pidFd;  // readable once the program has ended; -1: asked in turn
        Ended ended;
    };

    void reap();
    // The ended children, reaped, with their wait status.
    std::vector<std::pair<Ended, int>> takeEnded();

    std::mutex mutex_;
    std::vector<Child> children_;
    bool stopping_ = false;
    int wake_ = -1;  // eventfd: a child was added, or the launcher stops
    std::thread reaper_;
};

}  // namespace rmk40::service
