/*
 * Spawns a child process with redirected standard streams, collects what it writes and waits for
 * its end. Start kills and forgets a previous child, then either opens two pipes or sends both
 * outputs to a log file. NextLine and Finish read through ReadSome, which polls the pipes and has
 * Drain append to output_ or errors_. The exit is collected in Reap or Kill and kept in status_;
 * once that is set, the pid is neither waited for nor signalled again.
 */
#include "tests/support/ChildProgram.h"

#include "tests/support/TestFiles.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace rmk40::test {

namespace {

using Clock = std::chrono::steady_clock;

// Resets the caller's descriptor to -1, so closing twice does nothing and cannot hit a number
// reused since.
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
    // An interrupted or empty read leaves the descriptor open for the next poll; other errors
    // count as the end.
    if (n > 0)
        into.append(chunk, static_cast<std::size_t>(n));
    else if (n == 0 || (errno != EINTR && errno != EAGAIN))
        CloseIfOpen(fd);
}

std::string NameOf(const std::string& entry)
{
    return entry.substr(0, entry.find('='));
}

// The test's environment with the options' changes.
std::vector<std::string> Environment(const ChildOptions& options)
{
    // Names about to be set are dropped as well, so "PATH=/x" replaces the inherited PATH instead
    // of standing beside it.
    std::vector<std::string> dropped = options.unset;
    for (const std::string& entry : options.set)
        dropped.push_back(NameOf(entry));
    std::vector<std::string> entries;
    for (char** variable = environ; *variable != nullptr; ++variable)
        if (std::find(dropped.begin(), dropped.end(), NameOf(*variable)) == dropped.end())
            entries.push_back(*variable);
    entries.insert(entries.end(), options.set.begin(), options.set.end());
    return entries;
}

// The pointers lead into the strings of `words`, which must stay alive and unchanged while they
// are used. The closing null marks the end of the list for posix_spawnp.
std::vector<char*> Pointers(std::vector<std::string>& words)
{
    std::vector<char*> pointers;
    for (std::string& word : words)
        pointers.push_back(word.data());
    pointers.push_back(nullptr);
    return pointers;
}

int StatusOf(int waitStatus)
{
    return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1;
}

}  // namespace

ChildOptions LogTo(const std::filesystem::path& file)
{
    ChildOptions options;
    options.log = file;
    return options;
}

ChildProgram::ChildProgram(const std::vector<std::string>& commandLine, const ChildOptions& options)
{
    Start(commandLine, options);
}

ChildProgram::~ChildProgram()
{
    Kill();
    CloseOutputs();
}

bool ChildProgram::Start(const std::vector<std::string>& commandLine, const ChildOptions& options)
{
    Kill();
    CloseOutputs();
    // Cleared only after Kill, which needs the old pid and status.
    pid_ = -1;
    status_.reset();
    output_.clear();
    errors_.clear();
    lineStart_ = 0;
    log_ = options.log;

    int out[2] = {-1, -1}, err[2] = {-1, -1};
    // Close-on-exec keeps the pipe's own descriptors out of the child; the copies made by dup2
    // below do not inherit the flag.
    if (log_.empty() && (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0))
        return false;
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    if (log_.empty()) {
        ::posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        ::posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    } else {
        ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log_.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        ::posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    }
    const std::string input = options.input.empty() ? "/dev/null" : options.input.string();
    ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, input.c_str(), O_RDONLY, 0);
    if (!options.workingDirectory.empty())
        ::posix_spawn_file_actions_addchdir_np(&actions, options.workingDirectory.c_str());
    std::vector<std::string> words = commandLine;
    std::vector<std::string> environment = Environment(options);
    std::vector<char*> argv = Pointers(words), envp = Pointers(environment);
    if (words.empty() || ::posix_spawnp(&pid_, words[0].c_str(), &actions, nullptr, argv.data(), envp.data()) != 0)
        pid_ = -1;
    ::posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its write ends, or the pipes would never report their end after the
    // child exits.
    CloseIfOpen(out[1]);
    CloseIfOpen(err[1]);
    out_ = out[0];
    err_ = err[0];
    return Started();
}

void ChildProgram::CloseOutputs()
{
    CloseIfOpen(out_);
    CloseIfOpen(err_);
}

std::optional<int> ChildProgram::Reap(Clock::time_point until)
{
    if (status_ || pid_ <= 0)
        return status_;
    for (;;) {
        int status = 0;
        const pid_t ended = ::waitpid(pid_, &status, WNOHANG);
        // A failed wait other than an interruption also ends the waiting, with -1 as the status.
        if (ended == pid_ || (ended < 0 && errno != EINTR)) {
            status_ = ended == pid_ ? StatusOf(status) : -1;
            return status_;
        }
        // Tested after waitpid, so a time point already reached still gets one check; Running
        // relies on that.
        if (Clock::now() >= until)
            return std::nullopt;
        ::poll(nullptr, 0, 20);
    }
}

bool ChildProgram::Running()
{
    return pid_ > 0 && !Reap(Clock::now());
}

void ChildProgram::Interrupt()
{
    if (Running())
        ::kill(pid_, SIGINT);
}

void ChildProgram::Kill()
{
    // Running also collects a child that has ended, so its pid is not signalled after the system
    // may have reused it.
    if (!Running())
        return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    status_ = -1;
}

int ChildProgram::Stop(Deadline deadline)
{
    if (!Running())
        return status_.value_or(-1);
    ::kill(pid_, SIGTERM);
    if (const std::optional<int> status = Reap(Clock::now() + deadline))
        return *status;
    Kill();
    return -1;
}

bool ChildProgram::ReadSome(Clock::time_point until)
{
    // poll skips negative descriptors, so one closed stream does not disturb reading the other.
    pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
    if (out_ < 0 && err_ < 0)
        return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
    // A timeout or an interruption is not the end of the output: callers look at the clock
    // themselves.
    if (::poll(fds, 2, static_cast<int>(std::max<long>(0, left.count()))) <= 0)
        return true;
    // Any event counts, not just POLLIN: a hangup must reach Drain too, whose read then finds the
    // end and closes the descriptor.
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
        // With "a\nb\n" read, the first call finds the end at 1, returns "a" and moves lineStart_
        // to 2. A last line without a newline is not handed out, but stays in Output().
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
    // One time point bounds both the reading and the wait for the exit. With a log file there are
    // no pipes, so ReadSome returns false at once and only Reap waits.
    const Clock::time_point until = Clock::now() + deadline;
    while (Clock::now() < until && ReadSome(until)) {
    }
    return Reap(until).value_or(-1);  // still running: the destructor kills it
}

std::string ChildProgram::Log() const
{
    return ReadBytesIfAny(log_.string());
}

ProgramRun RunProgram(const std::vector<std::string>& commandLine, const ChildOptions& options)
{
    ChildProgram program(commandLine, options);
    const int status = program.Finish();
    return {status, program.Output(), program.Errors()};
}

}  // namespace rmk40::test
