#pragma once
// A program the test starts and ends: output to a log file, stopped with
// SIGTERM (SIGKILL after a deadline) when the test is done with it.

#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace rmk40::test {

class ChildProcess {
public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess() { stop(); }

    bool start(const std::vector<std::string>& argv, const std::string& logPath)
    {
        logPath_ = logPath;
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        pid_ = ::fork();
        if (pid_ == 0) {
            const int log = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            const int null = ::open("/dev/null", O_RDONLY);
            ::dup2(null, 0);
            ::dup2(log, 1);
            ::dup2(log, 2);
            ::execv(args[0], args.data());
            ::_exit(127);
        }
        exited_ = false;
        return pid_ > 0;
    }

    // Stops the program; its exit status, or -1 when it had to be killed.
    int stop(std::chrono::seconds deadline = std::chrono::seconds(20))
    {
        if (pid_ <= 0 || exited_)
            return status_;
        ::kill(pid_, SIGTERM);
        if (waitUntilExited(deadline))
            return status_;
        ::kill(pid_, SIGKILL);
        waitUntilExited(std::chrono::seconds(20));
        return -1;
    }

    // Waits for the program to end by itself; its exit status, or -1.
    int waitForExit(std::chrono::seconds deadline) { return waitUntilExited(deadline) ? status_ : -1; }

    bool running()
    {
        if (pid_ <= 0 || exited_)
            return false;
        return !reap(WNOHANG);
    }

    std::string log() const
    {
        std::ifstream in(logPath_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    pid_t pid() const { return pid_; }

private:
    bool reap(int options)
    {
        int status = 0;
        if (::waitpid(pid_, &status, options) != pid_)
            return false;
        exited_ = true;
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return true;
    }

    bool waitUntilExited(std::chrono::seconds deadline)
    {
        const auto end = std::chrono::steady_clock::now() + deadline;
        while (!exited_ && std::chrono::steady_clock::now() < end) {
            if (reap(WNOHANG))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return exited_;
    }

    pid_t pid_ = -1;
    bool exited_ = true;
    int status_ = -1;
    std::string logPath_;
};

}  // namespace rmk40::test
