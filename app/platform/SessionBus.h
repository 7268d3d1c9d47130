#pragma once
// Asked for a session bus while the session has none (DBUS_SESSION_BUS_ADDRESS
// unset), the D-Bus library launches a bus daemon of its own (dbus-launch),
// which outlives the monitor. Qt asks too, for its accessibility bridge.

#include <QDBusConnection>

namespace rmk40 {

// The desktop session's bus, or a connection that is not connected when the
// session has none; the callers skip their calls on that one.
QDBusConnection SessionBusIfRunning();

// Keeps Qt from launching a session bus where the session has none. Made
// before the application object: until Settle(), the process names an
// address that cannot launch anything. Settle(), once the application object
// exists, lets Qt take its session bus on that address, where it stays
// unconnected, and gives back the environment as it was, which the programs
// started later inherit.
class SessionBusGuard {
public:
    SessionBusGuard();
    SessionBusGuard(const SessionBusGuard&) = delete;
    SessionBusGuard& operator=(const SessionBusGuard&) = delete;
    ~SessionBusGuard();

    void Settle();

private:
    bool guarding_ = false;
};

}  // namespace rmk40
