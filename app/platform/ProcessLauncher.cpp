#include "app/platform/ProcessLauncher.h"

#include <QProcess>

namespace rmk40 {

bool ProcessLauncher::StartCommandLine(const QString& commandLine)
{
    QStringList parts = SplitCommandLine(commandLine);
    if (parts.isEmpty())
        return false;
    const QString program = parts.takeFirst();
    return StartProgram(program, parts);
}

QStringList ProcessLauncher::SplitCommandLine(const QString& commandLine)
{
    return QProcess::splitCommand(commandLine);
}

}  // namespace rmk40
