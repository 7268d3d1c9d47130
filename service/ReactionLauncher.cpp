/*
 * Starts programs on the caller's thread and collects their ends on the reaper's. The two share
 * the list of children under the mutex, and an eventfd interrupts the reaper's poll whenever the
 * list grows or the launcher stops.
 */
#include "service/ReactionLauncher.h"

#include "cabinet/ChildProcess.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/wait.h>
#include <unistd.h>

namespace rmk40::service {

// The thread uses the other members from its first moment, so reaper_ has to stay the last one
// declared.
ReactionLauncher::ReactionLauncher() : wake_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)), reaper_([this] { reap(); })
{
}

ReactionLauncher::~ReactionLauncher()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    const std::uint64_t one = 1;
    (void)!::write(wake_, &one, sizeof one);
    // Once the thread is joined nobody else touches children_, so the loop below needs no lock.
    reaper_.join();
    for (const Child& child : children_)
        if (child.pidFd >= 0)
            ::close(child.pidFd);
    ::close(wake_);
}

std::optional<std::string> ReactionLauncher::start(const std::vector<std::string>& arguments,
                                                   const std::vector<std::string>& environment, Ended ended)
{
    if (arguments.empty() || arguments.front().empty())
        return "no program named";
    const cabinet::ChildStart child
        = cabinet::StartDetached(arguments.front(), arguments, cabinet::ChildOutput::Inherited, environment);
    if (!child.started())
        return arguments.front() + ": " + child.reason();
    {
        std::lock_guard lock(mutex_);
        children_.push_back({child.pid, cabinet::OpenChildFd(child.pid), std::move(ended)});
    }
    // The reaper may be asleep in a poll whose list lacks this child; waking it makes it build a
    // new one. A program that has already ended is found in that round too.
    const std::uint64_t one = 1;
    (void)!::write(wake_, &one, sizeof one);
    return std::nullopt;
}

std::string ReactionLauncher::DescribeEnd(int waitStatus)
{
    if (WIFEXITED(waitStatus))
        return WEXITSTATUS(waitStatus) == 0 ? "" : "exited with status " + std::to_string(WEXITSTATUS(waitStatus));
    if (WIFSIGNALED(waitStatus))
        return "ended by signal " + std::to_string(WTERMSIG(waitStatus));
    return "ended";
}

// Callbacks are moved out and handed back instead of being called here: they run after the lock is
// released, so one may call start() itself.
std::vector<std::pair<ReactionLauncher::Ended, int>> ReactionLauncher::takeEnded()
{
    std::vector<std::pair<Ended, int>> ended;
    std::lock_guard lock(mutex_);
    for (auto child = children_.begin(); child != children_.end();) {
        const cabinet::ChildEnd end = cabinet::ReapChild(child->pid);
        if (end.state == cabinet::ChildEnd::State::Running) {
            ++child;
            continue;
        }
        if (child->pidFd >= 0)
            ::close(child->pidFd);
        // A child that is neither running nor properly ended has no status to report, so it leaves
        // the list without its callback.
        if (end.state == cabinet::ChildEnd::State::Ended)
            ended.emplace_back(std::move(child->ended), end.waitStatus);
        child = children_.erase(child);
    }
    return ended;
}

void ReactionLauncher::reap()
{
    for (;;) {
        std::vector<pollfd> watched {{wake_, POLLIN, 0}};
        // Without a limit poll sleeps until a descriptor is readable; a single child lacking one
        // is enough to make it wake at intervals.
        int timeout = -1;
        {
            std::lock_guard lock(mutex_);
            if (stopping_)
                return;
            for (const Child& child : children_) {
                if (child.pidFd >= 0)
                    watched.push_back({child.pidFd, POLLIN, 0});
                else
                    timeout = cabinet::kChildPollMs;
            }
        }
        ::poll(watched.data(), watched.size(), timeout);
        // Resets the eventfd, which would otherwise keep every later poll from sleeping. Reading
        // before takeEnded means that a child added afterwards still wakes the next round.
        std::uint64_t count = 0;
        (void)!::read(wake_, &count, sizeof count);
        for (const auto& [ended, status] : takeEnded())
            if (ended)
                ended(status);
    }
}

}  // namespace rmk40::service
