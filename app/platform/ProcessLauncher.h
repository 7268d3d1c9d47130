#pragma once
// Starting another program (an alarm reaction, the help viewer) as a separate
// process that the monitor does not wait for. No shell is involved. A command
// line that as a whole names an existing executable file is that program
// without arguments, blanks and all; any other is split into the program and
// its arguments as a Windows command line groups them: blanks separate,
// double quotes group ("prog a \"b c\"" is prog with a and b c).

#include <QString>
#include <QStringList>

#include <functional>

namespace rmk40 {

// The outcome of a start: true when the program runs, else why not, in
// words for the operator.
struct StartResult {
    QString reason;

    static StartResult Started() { return {}; }
    static StartResult Failed(QString why) { return {why.isEmpty() ? QStringLiteral("unbekannter Fehler") : why}; }
    explicit operator bool() const { return reason.isEmpty(); }
};

class ProcessLauncher {
public:
    // Runs on the window thread once a watched program has ended: true when
    // it ended with exit status 0.
    using EndWatch = std::function<void(bool succeeded)>;

    virtual ~ProcessLauncher() = default;

    // Starts the command line; fails for an empty command line or a program
    // that cannot be started.
    virtual StartResult StartCommandLine(const QString& commandLine);
    // Starts the program with the arguments as they are.
    virtual StartResult StartProgram(const QString& program, const QStringList& arguments) = 0;
    // The same with the program's output and error messages going nowhere,
    // for a helper whose complaints are no business of the operator's; ended
    // (when given) runs once the program has ended, never when it did not
    // start or the monitor ends first.
    virtual StartResult StartProgramQuietly(const QString& program, const QStringList& arguments, EndWatch ended = {})
    {
        (void)ended;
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
