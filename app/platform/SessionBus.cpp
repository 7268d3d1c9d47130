#include "app/platform/SessionBus.h"

#include <QString>

namespace rmk40 {

namespace {

constexpr char kAddressVariable[] = "DBUS_SESSION_BUS_ADDRESS";
// A transport the D-Bus library does not know: connecting fails at once,
// without touching a file or starting a program.
constexpr char kNoBusAddress[] = "rmk40-no-session-bus:";

bool SessionHasBus()
{
    return !qEnvironmentVariableIsEmpty(kAddressVariable);
}

}  // namespace

QDBusConnection SessionBusIfRunning()
{
    if (!SessionHasBus())
        return QDBusConnection(QStringLiteral("rmk40-no-session-bus"));
    return QDBusConnection::sessionBus();
}

SessionBusGuard::SessionBusGuard() : guarding_(!SessionHasBus())
{
    if (guarding_)
        qputenv(kAddressVariable, kNoBusAddress);
}

SessionBusGuard::~SessionBusGuard()
{
    if (guarding_)
        qunsetenv(kAddressVariable);
}

void SessionBusGuard::Settle()
{
    if (!guarding_)
        return;
    // Qt keeps its session bus for the process, connected or not.
    QDBusConnection::sessionBus();
    qunsetenv(kAddressVariable);
    guarding_ = false;
}

}  // namespace rmk40
