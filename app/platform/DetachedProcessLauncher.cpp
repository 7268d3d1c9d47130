/*
 * Starts programs in two ways after the same checks: a plain start is handed to QProcess and
 * forgotten, while a quiet one discards the child's output and leaves a ChildExitWatch behind to
 * reap it. Failures come back as German or system text in the StartResult.
 */
#include "app/platform/DetachedProcessLauncher.h"

#include "app/platform/ChildExitWatch.h"

#include "cabinet/ChildProcess.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <string>
#include <utility>
#include <vector>

namespace rmk40 {

namespace {

// The program's file: a name without a directory is looked up on PATH.
QString ProgramFile(const QString& program)
{
    if (program.contains(u'/'))
        return program;
    // Empty when PATH has no such executable.
    return QStandardPaths::findExecutable(program);
}

}  // namespace

QString DetachedProcessLauncher::WhyNotStartable(const QString& program)
{
    const QString file = ProgramFile(program);
    const QFileInfo info(file);
    if (file.isEmpty() || !info.exists())
        return QStringLiteral("Programm %1 nicht gefunden").arg(program);
    // Directories usually carry the execute bit too, so being a regular file is tested as well.
    if (!info.isFile() || !info.isExecutable())
        return QStringLiteral("Programm %1 nicht ausf\u00FChrbar").arg(program);
    return {};
}

StartResult DetachedProcessLauncher::StartProgram(const QString& program, const QStringList& arguments)
{
    // Tested first, since the check below would name an empty program in its message.
    if (program.isEmpty())
        return StartResult::Failed(QStringLiteral("kein Programm angegeben"));
    if (const QString why = WhyNotStartable(program); !why.isEmpty())
        return StartResult::Failed(why);
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    // The detached program does not depend on this local QProcess, which ends with the method.
    if (!process.startDetached())
        return StartResult::Failed(process.errorString());
    return StartResult::Started();
}

StartResult DetachedProcessLauncher::StartProgramQuietly(const QString& program, const QStringList& arguments,
                                                         EndWatch ended)
{
    if (program.isEmpty())
        return StartResult::Failed(QStringLiteral("kein Programm angegeben"));
    if (const QString why = WhyNotStartable(program); !why.isEmpty())
        return StartResult::Failed(why);
    // The child sees the name as it was given in argv[0], while the file to run is the one
    // resolved through PATH.
    std::vector<std::string> argv {QFile::encodeName(program).toStdString()};
    for (const QString& argument : arguments)
        argv.push_back(QFile::encodeName(argument).toStdString());
    const cabinet::ChildStart child = cabinet::StartDetached(QFile::encodeName(ProgramFile(program)).toStdString(),
                                                             argv, cabinet::ChildOutput::Discarded);
    if (!child.started())
        return StartResult::Failed(QString::fromLocal8Bit(child.reason()));
    // Reached only after a successful start, so ended is not called for a failed one. The watch
    // deletes itself when the child ends; watches_ deletes those still waiting.
    new ChildExitWatch(child.pid, std::move(ended), &watches_);
    return StartResult::Started();
}

}  // namespace rmk40
