#pragma once

#include "app/platform/ScreenSaver.h"
#include "app/platform/SessionBus.h"

#include <QDBusConnection>
#include <QString>

#include <optional>

namespace rmk40 {

// The desktop's screen-saver inhibit service (org.freedesktop.ScreenSaver,
// at /org/freedesktop/ScreenSaver or /ScreenSaver). Without a session bus or
// without the service, nothing is held and SuspendIfActive() says false.
//
// The service ties an inhibit to the bus connection that asked for it, so the
// screen saver also comes back when the process dies without Restore().
class DBusScreenSaver final : public ScreenSaver {
public:
    explicit DBusScreenSaver(QString applicationName, QString reason, QDBusConnection bus = SessionBusIfRunning());
    DBusScreenSaver(const DBusScreenSaver&) = delete;
    DBusScreenSaver& operator=(const DBusScreenSaver&) = delete;
    ~DBusScreenSaver() override;

    bool SuspendIfActive() override;
    void Restore() override;

private:
    std::optional<unsigned> Inhibit(const QString& path) const;

    QString applicationName_;
    QString reason_;
    QDBusConnection bus_;
    std::optional<unsigned> cookie_;
    QString cookiePath_;
};

}  // namespace rmk40
