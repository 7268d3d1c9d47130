#pragma once

#include "app/platform/AlarmNotifier.h"
#include "app/platform/SessionBus.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <deque>
#include <map>

class QDBusPendingCallWatcher;

namespace rmk40 {

// Alarm notices as desktop notifications (org.freedesktop.Notifications at
// /org/freedesktop/Notifications). Calls are asynchronous, so a slow or absent
// service never holds up the polling tick; without a bus or a service the
// notices go nowhere. Each notice of a source waits for the answer to the one
// before, whose id it replaces.
class DBusNotifications final : public AlarmNotifier {
public:
    explicit DBusNotifications(QString applicationName, QDBusConnection bus = SessionBusIfRunning());
    DBusNotifications(const DBusNotifications&) = delete;
    DBusNotifications& operator=(const DBusNotifications&) = delete;
    ~DBusNotifications() override;

    void AlarmBegan(int source, const QString& text) override;
    void AlarmEnded(int source, const QString& text) override;

    // No notice is waiting for its call or the service's answer.
    bool Idle() const;

    static QString BeganSummary() { return QCoreApplication::translate("DBusNotifications", "RMK40 - Alarm"); }
    static QString EndedSummary() { return QCoreApplication::translate("DBusNotifications", "RMK40 - Alarm beendet"); }

private:
    struct Notice {
        QString summary;
        QString body;
        bool critical = false;
    };
    struct SourceNotices {
        unsigned shownId = 0;  // the desktop's id of the source's last notification
        bool calling = false;
        std::deque<Notice> waiting;
    };

    void Post(int source, Notice notice);
    void SendNext(int source);
    void Answered(int source, QDBusPendingCallWatcher* watcher);

    QString applicationName_;
    QDBusConnection bus_;
    std::map<int, SourceNotices> sources_;
    // Parent of the pending calls' watchers; goes first, so that no answer
    // arrives at a half-destroyed object.
    QObject calls_;
};

}  // namespace rmk40
