/*
 * Starts programs without waiting for them, in two ways that share one check of the program file.
 * The plain start leaves everything to QProcess::startDetached. The quiet start spawns a direct
 * child with posix_spawn, its three standard streams on /dev/null, and hands the pid and the
 * caller's callback to a ChildExitWatch. Failures come back as a StartResult with a text for the
 * operator.
 */
#include "app/platform/DetachedProcessLauncher.h"

#include "app/platform/ChildExitWatch.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace rmk40 {

namespace {

// The program's file: a name without a directory is looked up on PATH.
QString ProgramFile(const QString& program)
{
    // A name with a slash skips the PATH search, so a relative one counts from the current
    // directory.
    if (program.contains(u'/'))
        return program;
    return QStandardPaths::findExecutable(program);
}

// posix_spawn's own attributes and actions, released at the end of the scope.
class SpawnSetUp {
public:
    SpawnSetUp()
    {
        ::posix_spawnattr_init(&attributes_);
        ::posix_spawn_file_actions_init(&actions_);
    }
    SpawnSetUp(const SpawnSetUp&) = delete;
    SpawnSetUp& operator=(const SpawnSetUp&) = delete;
    ~SpawnSetUp()
    {
        ::posix_spawn_file_actions_destroy(&actions_);
        ::posix_spawnattr_destroy(&attributes_);
    }

    // A session of its own (no signals from the monitor's terminal), nothing
    // to read and nowhere to write.
    // 0, or the error number.
    int Quiet()
    {
        // The posix_spawn functions return the error number themselves, so errno is not consulted.
        if (const int error = ::posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSID))
            return error;
        // These opens happen in the child, so the monitor's own streams stay as they are.
        for (const int fd : {0, 1, 2})
            if (const int error
                = ::posix_spawn_file_actions_addopen(&actions_, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0))
                return error;
        return 0;
    }

    // The child's pid, or the error number.
    int Spawn(const std::string& file, const std::vector<std::string>& arguments, pid_t& pid)
    {
        std::vector<char*> argv;
        // The pointers borrow the strings' buffers, so arguments must stay unchanged until
        // posix_spawn returns.
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        return ::posix_spawn(&pid, file.c_str(), &actions_, &attributes_, argv.data(), environ);
    }

private:
    posix_spawnattr_t attributes_;
    posix_spawn_file_actions_t actions_;
};

}  // namespace

QString DetachedProcessLauncher::WhyNotStartable(const QString& program)
{
    const QString file = ProgramFile(program);
    const QFileInfo info(file);
    // The file is empty when the PATH search found nothing.
    if (file.isEmpty() || !info.exists())
        return QStringLiteral("Programm %1 nicht gefunden").arg(program);
    // A directory usually has execute permission too, so isExecutable alone would let it through.
    if (!info.isFile() || !info.isExecutable())
        return QStringLiteral("Programm %1 nicht ausf\u00FChrbar").arg(program);
    return {};
}

StartResult DetachedProcessLauncher::StartProgram(const QString& program, const QStringList& arguments)
{
    if (program.isEmpty())
        return StartResult::Failed(QStringLiteral("kein Programm angegeben"));
    if (const QString why = WhyNotStartable(program); !why.isEmpty())
        return StartResult::Failed(why);
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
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
    // The child sees the name as the caller gave it as argv[0], while the file spawned below is
    // the one ProgramFile resolved.
    std::vector<std::string> argv {QFile::encodeName(program).toStdString()};
    for (const QString& argument : arguments)
        argv.push_back(QFile::encodeName(argument).toStdString());
    SpawnSetUp setUp;
    pid_t pid = 0;
    int error = setUp.Quiet();
    if (error == 0)
        error = setUp.Spawn(QFile::encodeName(ProgramFile(program)).toStdString(), argv, pid);
    if (error != 0)
        return StartResult::Failed(QString::fromLocal8Bit(std::strerror(error)));
    // Reached only with a valid pid, so ended never runs for a start that failed.
    new ChildExitWatch(pid, std::move(ended), &watches_);
    return StartResult::Started();
}

}  // namespace rmk40
