// Without a session bus the platform layers neither start one nor complain:
// the D-Bus library would otherwise launch a bus daemon (dbus-launch) that
// outlives the monitor.

#include "app/platform/SessionBus.h"
#include "app/platform/DBusNotifications.h"
#include "app/platform/DBusScreenSaver.h"

#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryFolder.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace rmk40 {
namespace {

// This process's children by pid, with their names. As a subreaper the test
// also adopts what a child leaves behind, so a daemon that detached from its
// launcher is counted too.
std::map<pid_t, QString> Children()
{
    std::map<pid_t, QString> children;
    const QString self = QString::number(::getpid());
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool numeric = false;
        const pid_t pid = entry.toInt(&numeric);
        if (!numeric)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // pid (comm) state ppid ...: the name may hold blanks and brackets.
        const QString line = QString::fromLocal8Bit(stat.readAll());
        const qsizetype open = line.indexOf(u'(');
        const qsizetype close = line.lastIndexOf(u')');
        if (open < 0 || close < open)
            continue;
        const QStringList rest = line.mid(close + 2).split(u' ');
        if (rest.size() > 1 && rest[1] == self)
            children[pid] = line.mid(open + 1, close - open - 1);
    }
    return children;
}

// A stand-in launcher where the D-Bus library looks for one when its own is
// not installed: it leaves a "dbus-daemon" behind, as the real one does.
bool PutStandInLauncher(const QDir& bin)
{
    if (!QFile::link(QStandardPaths::findExecutable(QStringLiteral("sleep")), bin.filePath("dbus-daemon")))
        return false;
    QFile launcher(bin.filePath("dbus-launch"));
    if (!launcher.open(QIODevice::WriteOnly))
        return false;
    launcher.write("#!/bin/sh\n"
                   "\"$(dirname \"$0\")/dbus-daemon\" 600 > /dev/null 2>&1 &\n"
                   "exit 1\n");
    launcher.close();
    return launcher.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

class Subreaper {
public:
    Subreaper() { ::prctl(PR_SET_CHILD_SUBREAPER, 1); }
    Subreaper(const Subreaper&) = delete;
    Subreaper& operator=(const Subreaper&) = delete;
    ~Subreaper() { ::prctl(PR_SET_CHILD_SUBREAPER, 0); }
};

// A session without a bus but with a display, where the D-Bus library would
// launch one; afterwards, the processes that appeared meanwhile are ended.
class WithoutSessionBus : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(PutStandInLauncher(QDir(bin_.Path())));
        before_ = Children();
    }

    // The names of the processes started since SetUp, which are ended.
    QStringList EndStarted()
    {
        QStringList started;
        for (const auto& [pid, name] : Children()) {
            if (before_.count(pid) != 0)
                continue;
            started << name;
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        return started;
    }

    test::TemporaryFolder bin_;
    test::TemporaryFolder runtime_;  // holds no bus socket
    test::ScopedEnvironment address_ {"DBUS_SESSION_BUS_ADDRESS", std::nullopt};
    test::ScopedEnvironment display_ {"DISPLAY", ":rmk40-test"};  // the library launches only for a display
    test::ScopedEnvironment runtimeDir_ {"XDG_RUNTIME_DIR", runtime_.Path().toLocal8Bit()};
    test::ScopedEnvironment path_ {"PATH", (bin_.Path() + ":" + qEnvironmentVariable("PATH")).toLocal8Bit()};
    Subreaper adopting_;
    std::map<pid_t, QString> before_;
};

QStringList& Messages()
{
    static QStringList messages;
    return messages;
}

TEST_F(WithoutSessionBus, TheLayersStartNoBusAndStayQuiet)
{
    Messages().clear();
    const QtMessageHandler previous
        = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) { Messages() << text; });
    {
        DBusScreenSaver saver(QStringLiteral("rmk40mon"), QStringLiteral("RMK40-Schranküberwachung läuft"));
        EXPECT_FALSE(saver.SuspendIfActive());
        saver.Restore();
        DBusNotifications notifications(QStringLiteral("rmk40mon"));
        notifications.AlarmBegan(1, QStringLiteral("21.12.99 at 14:05:09: Temperatur - Alarm !"));
        notifications.AlarmEnded(1, QStringLiteral("21.12.99 at 14:05:09: Temperatur - OK !"));
        EXPECT_TRUE(notifications.Idle());
    }
    qInstallMessageHandler(previous);
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(u'\n').toStdString();
    const QStringList started = EndStarted();
    EXPECT_TRUE(started.isEmpty()) << "started: " << started.join(u' ').toStdString();
}

// Qt's own parts (the accessibility bridge) ask for the session bus as the
// program runs: they get the unconnected one, and the programs started later
// see the environment as it was.
TEST_F(WithoutSessionBus, GuardKeepsQtsSessionBusUnconnected)
{
    {
        SessionBusGuard guard;
        guard.Settle();
        EXPECT_FALSE(qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"));
        EXPECT_FALSE(QDBusConnection::sessionBus().isConnected());
    }
    EXPECT_FALSE(QDBusConnection::sessionBus().isConnected());
    EXPECT_FALSE(qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"));
    const QStringList started = EndStarted();
    EXPECT_TRUE(started.isEmpty()) << "started: " << started.join(u' ').toStdString();
}

}  // namespace
}  // namespace rmk40
