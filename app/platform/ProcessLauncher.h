#pragma once
// Starting another program (an alarm reaction, the help viewer) as a separate
// process that the monitor does not wait for. No shell is involved: a command
// line is split into the program and its arguments, blanks separating and
// double quotes grouping ("prog a \"b c\"" is prog with a and b c).

#include <QString>
#include <QStringList>

namespace rmk40 {

class ProcessLauncher {
public:
    virtual ~ProcessLauncher() = default;

    // Splits the command line and starts it; false for an empty command line
    // or a program that cannot be started. Callers are free to ignore it.
    virtual bool StartCommandLine(const QString& commandLine);
    // Starts the program with the arguments as they are.
    virtual bool StartProgram(const QString& program, const QStringList& arguments) = 0;

    // The program (first element) and its arguments of a command line.
    static QStringList SplitCommandLine(const QString& commandLine);
};

}  // namespace rmk40
