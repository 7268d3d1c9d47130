#pragma once
// A program the test runs as a child: started without a shell (the first word
// is the program's path), standard input from /dev/null, standard output and
// error read as they come, every wait bounded by a deadline, killed by its
// pid if still running when the object goes.

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace rmk40::test {

class ChildProgram {
public:
    using Deadline = std::chrono::seconds;

    explicit ChildProgram(const std::vector<std::string>& commandLine);
    ~ChildProgram();
    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;

    bool Started() const { return pid_ > 0; }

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
struct ProgramRun {
    int status;
    std::string output, errors;
};
ProgramRun RunProgram(const std::vector<std::string>& commandLine);

}  // namespace rmk40::test
