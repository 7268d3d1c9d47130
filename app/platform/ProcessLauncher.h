#pragma once
// Starting another program (an alarm reaction, the help viewer) as a separate
// process that the monitor does not wait for. No shell is involved. A command
// line that as a whole names an existing executable file is that program
// without arguments, blanks and all; any other is split into the program and
// its arguments as a Windows command line groups them: blanks separate,
// double quotes group ("prog a \"b c\"" is prog with a and b c).

#include <QString>
#include <QStringList>

namespace rmk40 {

class ProcessLauncher {
public:
    virtual ~ProcessLauncher() = default;

    // Starts the command line; false for an empty command line or a program
    // that cannot be started. Callers are free to ignore it.
    virtual bool StartCommandLine(const QString& commandLine);
    // Starts the program with the arguments as they are.
    virtual bool StartProgram(const QString& program, const QStringList& arguments) = 0;
    // The same with the program's output and error messages going nowhere,
    // for a helper whose complaints are no business of the operator's.
    virtual bool StartProgramQuietly(const QString& program, const QStringList& arguments)
    {
        return StartProgram(program, arguments);
    }

    // The program (first element) and its arguments of a command line, split
    // by the Windows rules: in the program name quotes only group; in an
    // argument 2n backslashes before a quote are n backslashes and the quote
    // groups, 2n+1 are n backslashes and a literal quote, and "" inside quotes
    // is a literal quote. Backslashes before anything else are themselves.
    static QStringList SplitCommandLine(const QString& commandLine);
    // The command line that runs the program at path without arguments: in
    // double quotes when the path holds a blank.
    static QString CommandLineOf(const QString& path);
};

}  // namespace rmk40
