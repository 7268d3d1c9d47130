/*
 * Spawns programs detached from the daemon and collects their exit on one background thread.
 * start() prepares the child's attributes and environment, spawns it, lists it in children_ and
 * writes to the eventfd wake_, so that the thread in reap() rebuilds its poll set. When a process
 * descriptor, the eventfd or the timeout ends the poll, takeEnded() removes the finished children
 * and their callbacks run. mutex_ guards children_ and stopping_ while the thread lives.
 */
#include "service/ReactionLauncher.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace rmk40::service {

namespace {

// Kernels without process file descriptors get asked this often instead.
constexpr int kPollMs = 200;

// A result of -1, from a kernel or headers without the call or from a failed call, makes reap()
// fall back to polling with a timeout.
int OpenPidFd(pid_t pid)
{
#ifdef SYS_pidfd_open
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
    (void)pid;
    return -1;
#endif
}

// An entry without '=' is its own name: find() gives npos and substr() then takes the whole text.
std::string NameOf(const std::string& entry)
{
    return entry.substr(0, entry.find('='));
}

// The daemon's environment with the entries added, each replacing one of
// the same name.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& added)
{
    std::vector<std::string> environment;
    for (char** entry = environ; entry && *entry; ++entry) {
        const std::string name = NameOf(*entry);
        bool replaced = false;
        for (const std::string& own : added)
            replaced = replaced || NameOf(own) == name;
        if (!replaced)
            environment.emplace_back(*entry);
    }
    environment.insert(environment.end(), added.begin(), added.end());
    return environment;
}

// The pointers lead into the strings of `texts`, which must stay alive and unchanged while they
// are used. The closing null is the end mark that argv and envp need.
std::vector<char*> Pointers(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// posix_spawn's attributes and actions, released at the end of the scope.
class SpawnSetUp {
public:
    SpawnSetUp()
    {
        ::posix_spawnattr_init(&attributes_);
        ::posix_spawn_file_actions_init(&actions_);
    }
    SpawnSetUp(const SpawnSetUp&) = delete;
    SpawnSetUp& operator=(const SpawnSetUp&) = delete;
    ~SpawnSetUp()
    {
        ::posix_spawn_file_actions_destroy(&actions_);
        ::posix_spawnattr_destroy(&attributes_);
    }

    // 0, or the error number.
    int Detach()
    {
        // An ignored signal stays ignored across exec and a blocked one stays blocked, so both the
        // empty mask and the list of defaults are needed to free the child from the daemon's
        // settings.
        sigset_t none;
        sigemptyset(&none);
        sigset_t defaults;
        sigemptyset(&defaults);
        for (const int signal : {SIGPIPE, SIGHUP, SIGINT, SIGTERM, SIGCHLD})
            sigaddset(&defaults, signal);
        const short flags = POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
        if (const int error = ::posix_spawnattr_setflags(&attributes_, flags))
            return error;
        if (const int error = ::posix_spawnattr_setsigmask(&attributes_, &none))
            return error;
        if (const int error = ::posix_spawnattr_setsigdefault(&attributes_, &defaults))
            return error;
        // Standard input becomes /dev/null, and closing starts at 3 so that descriptors 1 and 2
        // stay the daemon's own output and error.
        if (const int error = ::posix_spawn_file_actions_addopen(&actions_, 0, "/dev/null", O_RDONLY, 0))
            return error;
        return ::posix_spawn_file_actions_addclosefrom_np(&actions_, 3);
    }

    // Takes copies because posix_spawnp wants pointers to mutable characters; they live until the
    // call returns. `arguments` must not be empty, which start() checks. The result is an error
    // number, not -1 with errno.
    int Spawn(std::vector<std::string> arguments, std::vector<std::string> environment, pid_t& pid)
    {
        const std::vector<char*> argv = Pointers(arguments);
        const std::vector<char*> envp = Pointers(environment);
        return ::posix_spawnp(&pid, argv[0], &actions_, &attributes_, argv.data(), envp.data());
    }

private:
    posix_spawnattr_t attributes_;
    posix_spawn_file_actions_t actions_;
};

}  // namespace

// The thread uses the mutex, the list, the flag and wake_ at once, so reaper_ has to remain the
// last member declared: members are initialised in that order.
ReactionLauncher::ReactionLauncher() : wake_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)), reaper_([this] { reap(); })
{
}

ReactionLauncher::~ReactionLauncher()
{
    {
        // The flag is set before the eventfd is written, so the thread finds it set when it wakes.
        // Once join() has returned, children_ needs no lock and the descriptors can be closed.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    const std::uint64_t one = 1;
    (void)!::write(wake_, &one, sizeof one);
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
    SpawnSetUp setUp;
    pid_t pid = 0;
    int error = setUp.Detach();
    if (error == 0)
        error = setUp.Spawn(arguments, EnvironmentWith(environment), pid);
    if (error != 0)
        return arguments.front() + ": " + std::strerror(error);
    {
        // A program that has already ended by now is not missed: it stays waitable until
        // takeEnded() asks for its pid, and that needs the entry made here.
        std::lock_guard lock(mutex_);
        children_.push_back({pid, OpenPidFd(pid), std::move(ended)});
    }
    // The thread may be in a poll that does not know the new child; this ends that poll.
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

// Each child is asked for by its own pid only: other children of the process
// (a test's, say) are none of the launcher's business.
std::vector<std::pair<ReactionLauncher::Ended, int>> ReactionLauncher::takeEnded()
{
    std::vector<std::pair<Ended, int>> ended;
    std::lock_guard lock(mutex_);
    for (auto child = children_.begin(); child != children_.end();) {
        int status = 0;
        const pid_t reaped = ::waitpid(child->pid, &status, WNOHANG);
        // Zero means still running, and an interrupted call is tried again on the next round. Both
        // keep the child listed.
        if (reaped == 0 || (reaped < 0 && errno == EINTR)) {
            ++child;
            continue;
        }
        if (child->pidFd >= 0)
            ::close(child->pidFd);
        // Reaped elsewhere (SIGCHLD ignored): gone, with nothing to tell.
        if (reaped == child->pid)
            ended.emplace_back(std::move(child->ended), status);
        // erase() returns the following element, so this path must not advance the iterator as
        // well.
        child = children_.erase(child);
    }
    return ended;
}

void ReactionLauncher::reap()
{
    for (;;) {
        // The poll set is built anew on each round. A wake written after the lock is released is
        // not lost, as the eventfd stays readable until it is read.
        std::vector<pollfd> watched {{wake_, POLLIN, 0}};
        int timeout = -1;
        {
            std::lock_guard lock(mutex_);
            if (stopping_)
                return;
            for (const Child& child : children_) {
                if (child.pidFd >= 0)
                    watched.push_back({child.pidFd, POLLIN, 0});
                else
                    timeout = kPollMs;
            }
        }
        ::poll(watched.data(), watched.size(), timeout);
        // Reading resets the counter; otherwise the next poll would return at once, again and
        // again. When a child ended the poll instead, the non-blocking read just fails.
        std::uint64_t count = 0;
        (void)!::read(wake_, &count, sizeof count);
        // takeEnded() has released the mutex by the time the callbacks run, so a callback may
        // itself call start().
        for (const auto& [ended, status] : takeEnded())
            if (ended)
                ended(status);
    }
}

}  // namespace rmk40::service
