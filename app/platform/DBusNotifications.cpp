/*
 * Keeps a queue for each alarm source and has at most one Notify call under way per source. Post
 * queues a notice and starts SendNext when no call is open; Answered stores the returned id and
 * calls SendNext again, which empties the queue in order. Different sources do not wait for each
 * other.
 */
#include "app/platform/DBusNotifications.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

#include <utility>

namespace rmk40 {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
// A service that has not answered by then is taken as absent.
constexpr int kCallTimeoutMs = 10000;
// The notification server's own expiry.
constexpr int kServerDefaultTimeout = -1;
constexpr uchar kUrgencyNormal = 1;
constexpr uchar kUrgencyCritical = 2;

}  // namespace

DBusNotifications::DBusNotifications(QString applicationName, QDBusConnection bus)
    : applicationName_(std::move(applicationName)), bus_(std::move(bus))
{
}

DBusNotifications::~DBusNotifications() = default;

void DBusNotifications::AlarmBegan(int source, const QString& text)
{
    Post(source, {BeganSummary(), text, true});
}

void DBusNotifications::AlarmEnded(int source, const QString& text)
{
    Post(source, {EndedSummary(), text, false});
}

bool DBusNotifications::Idle() const
{
    for (const auto& [source, notices] : sources_)
        if (notices.calling || !notices.waiting.empty())
            return false;
    return true;
}

void DBusNotifications::Post(int source, Notice notice)
{
    // Without a bus the notice is dropped here, so no queue grows that nothing would empty.
    if (!bus_.isConnected())
        return;
    SourceNotices& notices = sources_[source];
    notices.waiting.push_back(std::move(notice));
    if (!notices.calling)
        SendNext(source);
}

void DBusNotifications::SendNext(int source)
{
    SourceNotices& notices = sources_[source];
    if (notices.waiting.empty())
        return;
    const Notice notice = std::move(notices.waiting.front());
    notices.waiting.pop_front();

    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    // The constants are uchar so that the variant carries a D-Bus byte, the type the urgency hint
    // is specified with.
    const QVariantMap hints {
        {QStringLiteral("urgency"), QVariant::fromValue(notice.critical ? kUrgencyCritical : kUrgencyNormal)}};
    // The second argument is the id to replace, 0 for a new notification. If the begin of an alarm
    // is sent with 0 and answered with 17, the end goes out with 17 and takes its place on the
    // screen.
    call << applicationName_ << notices.shownId << QString() << notice.summary << notice.body << QStringList() << hints
         << kServerDefaultTimeout;
    // Set before the call goes out; a notice posted meanwhile is only queued, since the id it must
    // replace is not known yet.
    notices.calling = true;
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, kCallTimeoutMs), &calls_);
    // With calls_ as context, the connection ends when that object is destroyed, so the captured
    // this is not used after it.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &calls_,
                     [this, source](QDBusPendingCallWatcher* finished) { Answered(source, finished); });
}

void DBusNotifications::Answered(int source, QDBusPendingCallWatcher* watcher)
{
    const QDBusPendingReply<unsigned> reply = *watcher;
    // The watcher is still emitting its signal here, so it is deleted later from the event loop.
    watcher->deleteLater();
    SourceNotices& notices = sources_[source];
    notices.calling = false;
    // Without an answer the next notice still names the last notification
    // shown, should it be on the screen.
    if (reply.isValid())
        notices.shownId = reply.value();
    // Runs after a failed call as well; otherwise one missing answer would leave the source's
    // later notices waiting.
    SendNext(source);
}

}  // namespace rmk40
