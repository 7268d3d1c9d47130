#pragma once
// What a daemon's command line may ask for instead of its work: the help
// text, the version, or nothing sensible (a usage error). The exporter and
// rmk40d answer them alike.

#include <optional>
#include <string>
#include <variant>

namespace rmk40::daemon {

struct ShowHelp { };
struct ShowVersion { };
struct UsageError {
    std::string message;
};

// The exit status of a command line that makes no sense.
inline constexpr int kUsageExit = 2;

struct ProgramText {
    const char* name;
    const char* version;
    const char* usage;
};

// Prints the answer (a usage error on standard error, with the way to the
// help); the exit status: 0, or 2 for a usage error.
int AnswerCommandLine(const ShowHelp&, const ProgramText& program);
int AnswerCommandLine(const ShowVersion&, const ProgramText& program);
int AnswerCommandLine(const UsageError& error, const ProgramText& program);

// The exit status once the command line is answered; nullopt for any other
// alternative (the program's options, or a request of its own), so that the
// program goes on to it.
template <typename... Alternatives>
std::optional<int> AnswerUnlessOptions(const std::variant<Alternatives...>& parsed, const ProgramText& program)
{
    if (const auto* error = std::get_if<UsageError>(&parsed))
        return AnswerCommandLine(*error, program);
    if (std::holds_alternative<ShowVersion>(parsed))
        return AnswerCommandLine(ShowVersion {}, program);
    if (std::holds_alternative<ShowHelp>(parsed))
        return AnswerCommandLine(ShowHelp {}, program);
    return std::nullopt;
}

}  // namespace rmk40::daemon
