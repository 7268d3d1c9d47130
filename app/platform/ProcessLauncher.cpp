/*
 * Turns a command line into a program and its arguments and passes them to the virtual
 * StartProgram. The split walks the line with one index that the helpers share and advance: each
 * reader stops at a blank outside quotes or at the end, and SkipBlanks moves on to the next part.
 */
#include "app/platform/ProcessLauncher.h"

#include <QFileInfo>

#include <algorithm>

namespace rmk40 {

namespace {

bool IsBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

bool NamesExecutableFile(const QString& commandLine)
{
    const QFileInfo file(commandLine);
    return !commandLine.isEmpty() && file.isFile() && file.isExecutable();
}

// The program name ends at the first blank outside quotes; quotes only group.
QString ReadProgramName(const QString& line, qsizetype& i)
{
    QString name;
    bool quoted = false;
    for (; i < line.size() && (quoted || !IsBlank(line[i])); ++i) {
        if (line[i] == u'"')
            quoted = !quoted;
        else
            name += line[i];
    }
    return name;
}

QString ReadArgument(const QString& line, qsizetype& i)
{
    QString argument;
    bool quoted = false;
    while (i < line.size() && (quoted || !IsBlank(line[i]))) {
        // Backslashes are counted first, as their meaning depends on what follows: two before a
        // quote give one backslash and switch quoting, three give one backslash and a literal
        // quote.
        qsizetype backslashes = 0;
        while (i < line.size() && line[i] == u'\\') {
            ++backslashes;
            ++i;
        }
        if (i < line.size() && line[i] == u'"') {
            argument += QString(backslashes / 2, u'\\');
            if (backslashes % 2 == 1) {
                argument += u'"';
            } else if (quoted && i + 1 < line.size() && line[i + 1] == u'"') {
                argument += u'"';
                ++i;
            } else {
                quoted = !quoted;
            }
            ++i;
            continue;
        }
        argument += QString(backslashes, u'\\');
        // The backslashes may have ended the argument, so the end and blanks are tested again.
        if (i < line.size() && (quoted || !IsBlank(line[i])))
            argument += line[i++];
    }
    return argument;
}

void SkipBlanks(const QString& line, qsizetype& i)
{
    while (i < line.size() && IsBlank(line[i]))
        ++i;
}

}  // namespace

StartResult ProcessLauncher::StartCommandLine(const QString& commandLine)
{
    const QString whole = commandLine.trimmed();
    // Tested before splitting, so that an unquoted path with blanks is not cut at the first one.
    if (NamesExecutableFile(whole))
        return StartProgram(whole, {});
    QStringList parts = SplitCommandLine(commandLine);
    if (parts.isEmpty())
        return StartResult::Failed(QStringLiteral("kein Programm angegeben"));
    const QString program = parts.takeFirst();
    return StartProgram(program, parts);
}

QStringList ProcessLauncher::SplitCommandLine(const QString& commandLine)
{
    QStringList parts;
    qsizetype i = 0;
    SkipBlanks(commandLine, i);
    if (i == commandLine.size())
        return parts;
    parts.append(ReadProgramName(commandLine, i));
    // Each pass starts on a character that is not blank, so the index always advances; a bare ""
    // adds an empty argument.
    for (SkipBlanks(commandLine, i); i < commandLine.size(); SkipBlanks(commandLine, i))
        parts.append(ReadArgument(commandLine, i));
    return parts;
}

QString ProcessLauncher::CommandLineOf(const QString& path)
{
    const bool hasBlank = std::any_of(path.begin(), path.end(), IsBlank);
    return hasBlank ? u'"' + path + u'"' : path;
}

}  // namespace rmk40
