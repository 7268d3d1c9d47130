#pragma once
// A program the test runs as a child: started without a shell (the first word
// is the program's path, or a name looked up in PATH), standard input from
// /dev/null or a file, standard output and
// error read as they come or appended to a log file, every wait bounded by a
// deadline, killed by its pid if still running when the object goes.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace rmk40::test {

struct ChildOptions {
    // Names taken out of the test's environment, and NAME=value entries put
    // in (in place of the same names).
    std::vector<std::string> unset, set;
    std::filesystem::path workingDirectory;  // empty: the test's
    std::filesystem::path input;             // standard input; empty: /dev/null
    // Both outputs appended to this file, for a server that runs on while
    // the test reads its log; empty: read through pipes (NextLine, Finish).
    std::filesystem::path log;
};

// Options with only the log file set.
ChildOptions LogTo(const std::filesystem::path& file);

class ChildProgram {
public:
    using Deadline = std::chrono::seconds;

    ChildProgram() = default;  // nothing started yet
    explicit ChildProgram(const std::vector<std::string>& commandLine, const ChildOptions& options = {});
    ~ChildProgram();
    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;

    // Starts the program, a previous one of this object killed first.
    bool Start(const std::vector<std::string>& commandLine, const ChildOptions& options = {});
    bool Started() const { return pid_ > 0; }
    bool Running();
    pid_t Pid() const { return pid_; }

    // The next line of standard output without its end; nothing at the end of
    // the output or when the deadline passes first.
    std::optional<std::string> NextLine(Deadline deadline = Deadline(30));

    // Asks the program to stop, as Ctrl+C does.
    void Interrupt();

    // Reads to the end and waits for the exit: the exit status, or -1 when
    // the program had to be killed at the deadline or ended by a signal.
    int Finish(Deadline deadline = Deadline(60));

    // Asks the program to end (SIGTERM) and waits: its exit status, or -1
    // when it ended by a signal or had to be killed at the deadline.
    int Stop(Deadline deadline = Deadline(20));
    // Ends it at once, without a chance to clean up (SIGKILL).
    void Kill();

    const std::string& Output() const { return output_; }  // all read so far
    const std::string& Errors() const { return errors_; }
    // The log file as it is now.
    std::string Log() const;

private:
    // Reads what is there, waiting until the time point at most; false at the
    // end of both outputs.
    bool ReadSome(std::chrono::steady_clock::time_point until);
    // Waits for the exit until the time point; the status as Finish gives it,
    // or nothing while it still runs.
    std::optional<int> Reap(std::chrono::steady_clock::time_point until);
    void CloseOutputs();

    pid_t pid_ = -1;
    std::optional<int> status_;  // once it has ended
    int out_ = -1;
    int err_ = -1;
    std::filesystem::path log_;
    std::string output_, errors_;
    std::size_t lineStart_ = 0;  // of the next line NextLine hands out
};

// Runs the program to its end.
struct ProgramRun {
    int status;
    std::string output, errors;
};
ProgramRun RunProgram(const std::vector<std::string>& commandLine, const ChildOptions& options = {});

}  // namespace rmk40::test
