/*
 * Plays the notification service on a bus connection and records each Notify call for the test to
 * read. Calls run in the object's own thread, while the test reads from another, so a mutex guards
 * the list and the id counter.
 */
#include "tests/platform/FakeNotificationService.h"

#include <QMutexLocker>

#include <utility>

namespace rmk40::test {

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
}  // namespace

FakeNotificationService::FakeNotificationService(QDBusConnection connection) : connection_(std::move(connection))
{
    thread_.start();
    // Moved before it is registered, so that no call from the bus can be delivered in the creating
    // thread.
    moveToThread(&thread_);
    registered_ = connection_.registerObject(kPath, this, QDBusConnection::ExportAllSlots)
        && connection_.registerService(kService);
}

FakeNotificationService::~FakeNotificationService()
{
    // Taken off the bus before the thread stops. The wait is needed because a QThread must not be
    // destroyed while it runs.
    connection_.unregisterService(kService);
    connection_.unregisterObject(kPath);
    thread_.quit();
    thread_.wait();
}

QList<FakeNotificationService::Notification> FakeNotificationService::Notifications() const
{
    QMutexLocker lock(&mutex_);
    return notifications_;
}

unsigned FakeNotificationService::Notify(const QString& applicationName, unsigned replacesId, const QString&,
                                         const QString& summary, const QString& body, const QStringList&,
                                         const QVariantMap& hints, int)
{
    QMutexLocker lock(&mutex_);
    // Two new notifications get 100 and 101; a call replacing 100 gets 100 again and leaves the
    // counter alone.
    const unsigned id = replacesId != 0 ? replacesId : nextId_++;
    const QVariant urgency = hints.value(QStringLiteral("urgency"));
    // A missing urgency hint is recorded as -1, which keeps it apart from a hint of 0.
    notifications_.append({applicationName, replacesId, summary, body, urgency.isValid() ? urgency.toInt() : -1, id});
    return id;
}

}  // namespace rmk40::test
