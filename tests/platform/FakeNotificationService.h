#pragma once
// The desktop's notification service, played by a test in a thread of its
// own. It records every Notify and answers as a server does: a new id for a
// new notification, the same id for one that replaces another.

#include <QDBusConnection>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QVariantMap>

namespace rmk40::test {

class FakeNotificationService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Notification {
        QString applicationName;
        unsigned replacesId = 0;
        QString summary;
        QString body;
        int urgency = -1;
        unsigned id = 0;
    };

    explicit FakeNotificationService(QDBusConnection connection);
    ~FakeNotificationService() override;

    bool IsRegistered() const { return registered_; }
    QList<Notification> Notifications() const;

public Q_SLOTS:
    unsigned Notify(const QString& applicationName, unsigned replacesId, const QString& icon, const QString& summary,
                    const QString& body, const QStringList& actions, const QVariantMap& hints, int timeout);

private:
    QDBusConnection connection_;
    QThread thread_;
    bool registered_ = false;
    mutable QMutex mutex_;
    QList<Notification> notifications_;
    unsigned nextId_ = 100;
};

}  // namespace rmk40::test
