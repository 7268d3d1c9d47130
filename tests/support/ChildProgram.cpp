#include "tests/support/ChildProgram.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace rmk40::test {

namespace {

using Clock = std::chrono::steady_clock;

void CloseIfOpen(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// Appends what the descriptor has; closes it at its end.
void Drain(int& fd, std::string& into)
{
    char chunk[4096];
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n > 0)
        into.append(chunk, static_cast<std::size_t>(n));
    else if (n == 0 || (errno != EINTR && errno != EAGAIN))
        CloseIfOpen(fd);
}

}  // namespace

ChildProgram::ChildProgram(const std::vector<std::string>& commandLine)
{
    int out[2], err[2];
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0)
        return;
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    ::posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    std::vector<std::string> words = commandLine;
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    if (words.empty() || ::posix_spawn(&pid_, words[0].c_str(), &actions, nullptr, argv.data(), environ) != 0)
        pid_ = -1;
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    out_ = out[0];
    err_ = err[0];
}

ChildProgram::~ChildProgram()
{
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    CloseIfOpen(out_);
    CloseIfOpen(err_);
}

void ChildProgram::Interrupt()
{
    if (pid_ > 0)
        ::kill(pid_, SIGINT);
}

bool ChildProgram::ReadSome(Clock::time_point until)
{
    pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
    if (out_ < 0 && err_ < 0)
        return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
    if (::poll(fds, 2, static_cast<int>(std::max<long>(0, left.count()))) <= 0)
        return true;
    if (fds[0].revents != 0)
        Drain(out_, output_);
    if (fds[1].revents != 0)
        Drain(err_, errors_);
    return true;
}

std::optional<std::string> ChildProgram::NextLine(Deadline deadline)
{
    const Clock::time_point until = Clock::now() + deadline;
    for (;;) {
        const std::size_t end = output_.find('\n', lineStart_);
        if (end != std::string::npos) {
            std::string line = output_.substr(lineStart_, end - lineStart_);
            lineStart_ = end + 1;
            return line;
        }
        if (Clock::now() >= until || !ReadSome(until))
            return std::nullopt;
    }
}

int ChildProgram::Finish(Deadline deadline)
{
    const Clock::time_point until = Clock::now() + deadline;
    while (Clock::now() < until && ReadSome(until)) {
    }
    if (pid_ <= 0)
        return -1;
    int status = 0;
    pid_t ended = 0;
    while (Clock::now() < until && (ended = ::waitpid(pid_, &status, WNOHANG)) == 0)
        ::poll(nullptr, 0, 50);
    if (ended != pid_)
        return -1;  // the destructor kills it
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

ProgramRun RunProgram(const std::vector<std::string>& commandLine)
{
    ChildProgram program(commandLine);
    const int status = program.Finish();
    return {status, program.Output(), program.Errors()};
}

}  // namespace rmk40::test
