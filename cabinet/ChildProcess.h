#pragma once
// Starting a program detached, for the reactions of the monitor and of
// rmk40d alike, and reaping it. No shell is involved: the arguments reach
// the program as they are. The program runs in a session of its own (no
// signals from a terminal), with nothing to read, none of the starter's
// open files beyond the standard three, and the signals' default handling
// whatever the starter blocks or ignores. A child is reaped by its own pid
// only: other children of the process are none of the starter's business.

#include <sys/types.h>

#include <string>
#include <vector>

namespace rmk40::cabinet {

// Where the program's standard output and error go.
enum class ChildOutput {
    Inherited,  // the starter's own (rmk40d's journal)
    Discarded,  // /dev/null
};

struct ChildStart {
    pid_t pid = -1;  // the child's, once started
    int error = 0;   // why it did not start (an errno), else 0

    bool started() const { return error == 0; }
    // The system's words for the error.
    std::string reason() const;
};

// Starts `file` (looked up on PATH when it names no directory) with the
// arguments (the first is the program's name for itself) and the process's
// environment, with the "NAME=value" entries of `added` added to it or
// replacing those of the same name.
ChildStart StartDetached(const std::string& file, const std::vector<std::string>& arguments, ChildOutput output,
                         const std::vector<std::string>& added = {});

struct ChildEnd {
    enum class State {
        Running,  // not ended yet
        Ended,    // reaped, with its wait status
        Gone,     // reaped elsewhere (SIGCHLD ignored, say): nothing to tell
    };
    State state = State::Running;
    int waitStatus = 0;
};

// Reaps the child if it has ended, without waiting.
ChildEnd ReapChild(pid_t pid);

// A descriptor that becomes readable once the child has ended; -1 where the
// kernel has none: then ask ReapChild every kChildPollMs.
int OpenChildFd(pid_t pid);
inline constexpr int kChildPollMs = 200;

}  // namespace rmk40::cabinet
