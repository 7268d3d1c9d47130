/*
 * Prints the answer that overload resolution picks for the request's type and returns the
 * process's exit status.
 */
#include "daemon/CommandLineAnswer.h"

#include <cstdio>

namespace rmk40::daemon {

int AnswerCommandLine(const ShowHelp&, const ProgramText& program)
{
    // fputs, not printf: a percent sign in the usage text prints as it stands.
    std::fputs(program.usage, stdout);
    return 0;
}

int AnswerCommandLine(const ShowVersion&, const ProgramText& program)
{
    std::printf("%s %s\n", program.name, program.version);
    return 0;
}

int AnswerCommandLine(const UsageError& error, const ProgramText& program)
{
    std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", program.name, error.message.c_str(), program.name);
    return kUsageExit;
}

}  // namespace rmk40::daemon
