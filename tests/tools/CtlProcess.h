#pragma once
// rmk40ctl run as a child process, its standard output and error read as
// they come, every wait bounded by a deadline.

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace rmk40::test {

class CtlProcess {
public:
    using Deadline = std::chrono::seconds;

    // Starts the program with these arguments in the test's environment.
    explicit CtlProcess(const std::vector<std::string>& arguments);
    // Kills a program still running.
    ~CtlProcess();
    CtlProcess(const CtlProcess&) = delete;
    CtlProcess& operator=(const CtlProcess&) = delete;

    // The next line of standard output without its end; nothing at the end of
    // the output or when the deadline passes first.
    std::optional<std::string> NextLine(Deadline deadline = Deadline(30));

    // Asks the program to stop, as Ctrl+C does.
    void Interrupt();

    // Reads to the end and waits for the exit: the exit status, or -1 when
    // the program had to be killed at the deadline or ended by a signal.
    int Finish(Deadline deadline = Deadline(60));

    const std::string& Output() const { return output_; }  // all read so far
    const std::string& Errors() const { return errors_; }

private:
    // Reads what is there, waiting until the time point at most; false at the
    // end of both outputs.
    bool ReadSome(std::chrono::steady_clock::time_point until);

    pid_t pid_ = -1;
    int out_ = -1;
    int err_ = -1;
    std::string output_, errors_;
    std::size_t lineStart_ = 0;  // of the next line NextLine hands out
};

// Runs the program to its end.
struct CtlRun {
    int status;
    std::string output, errors;
};
CtlRun RunCtl(const std::vector<std::string>& arguments);

}  // namespace rmk40::test
