#include "cabinet/ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace rmk40::cabinet {

namespace {

std::string NameOf(const std::string& entry)
{
    return entry.substr(0, entry.find('='));
}

// The process's environment with the entries added, each replacing one of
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
    int Detach(ChildOutput output)
    {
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
        if (const int error = ::posix_spawn_file_actions_addopen(&actions_, 0, "/dev/null", O_RDONLY, 0))
            return error;
        if (output == ChildOutput::Discarded)
            for (const int fd : {1, 2})
                if (const int error = ::posix_spawn_file_actions_addopen(&actions_, fd, "/dev/null", O_WRONLY, 0))
                    return error;
        return ::posix_spawn_file_actions_addclosefrom_np(&actions_, 3);
    }

    // 0, or the error number.
    int Spawn(const std::string& file, std::vector<std::string> arguments, std::vector<std::string> environment,
              pid_t& pid)
    {
        const std::vector<char*> argv = Pointers(arguments);
        const std::vector<char*> envp = Pointers(environment);
        return ::posix_spawnp(&pid, file.c_str(), &actions_, &attributes_, argv.data(), envp.data());
    }

private:
    posix_spawnattr_t attributes_;
    posix_spawn_file_actions_t actions_;
};

}  // namespace

std::string ChildStart::reason() const
{
    return std::strerror(error);
}

ChildStart StartDetached(const std::string& file, const std::vector<std::string>& arguments, ChildOutput output,
                         const std::vector<std::string>& added)
{
    ChildStart start;
    if (file.empty() || arguments.empty()) {
        start.error = ENOENT;
        return start;
    }
    SpawnSetUp setUp;
    start.error = setUp.Detach(output);
    if (start.error == 0)
        start.error = setUp.Spawn(file, arguments, EnvironmentWith(added), start.pid);
    return start;
}

ChildEnd ReapChild(pid_t pid)
{
    int status = 0;
    const pid_t reaped = ::waitpid(pid, &status, WNOHANG);
    if (reaped == 0 || (reaped < 0 && errno == EINTR))
        return {};
    if (reaped == pid)
        return {ChildEnd::State::Ended, status};
    return {ChildEnd::State::Gone, 0};
}

int OpenChildFd(pid_t pid)
{
#ifdef SYS_pidfd_open
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
    (void)pid;
    return -1;
#endif
}

}  // namespace rmk40::cabinet
