#pragma once
// A dbus-daemon of its own for a test, so that bus tests neither need nor
// touch a desktop session.

#include <QDBusConnection>
#include <QProcess>
#include <QString>

namespace rmk40::test {

class PrivateSessionBus {
public:
    PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;
    ~PrivateSessionBus();

    // False when no dbus-daemon could be started here.
    bool IsRunning() const { return !address_.isEmpty(); }
    // A new named connection to the bus; closed when the bus object goes.
    QDBusConnection Connect(const QString& name);

private:
    QProcess daemon_;
    QString address_;
    QStringList connections_;
};

}  // namespace rmk40::test
