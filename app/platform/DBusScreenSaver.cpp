/*
 * Holds at most one inhibit, identified by the cookie the service returned. SuspendIfActive
 * obtains it and Restore gives it back, also from the destructor. The calls block, each for a
 * limited time, so the result is known on return.
 */
#include "app/platform/DBusScreenSaver.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QStringList>

#include <utility>

namespace rmk40 {

namespace {

const QString kService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kInterface = QStringLiteral("org.freedesktop.ScreenSaver");
const QStringList kPaths = {QStringLiteral("/org/freedesktop/ScreenSaver"), QStringLiteral("/ScreenSaver")};
// A desktop that does not answer in this time is taken as having no service.
constexpr int kCallTimeoutMs = 2000;

}  // namespace

DBusScreenSaver::DBusScreenSaver(QString applicationName, QString reason, QDBusConnection bus)
    : applicationName_(std::move(applicationName)), reason_(std::move(reason)), bus_(std::move(bus))
{
}

DBusScreenSaver::~DBusScreenSaver()
{
    Restore();
}

bool DBusScreenSaver::SuspendIfActive()
{
    // A second request would overwrite the cookie, and the first inhibit could then no longer be
    // released.
    if (cookie_)
        return true;
    // The checks run in this order because the bus interface is null without a connection. An
    // unregistered service is ruled out here, before any Inhibit call has to wait for it.
    if (!bus_.isConnected() || !bus_.interface() || !bus_.interface()->isServiceRegistered(kService).value())
        return false;
    // The first path that yields a cookie wins; if neither answers, this takes up to 2 x 2000 ms.
    for (const QString& path : kPaths) {
        cookie_ = Inhibit(path);
        if (cookie_) {
            // The release must go to the same object path that issued the cookie.
            cookiePath_ = path;
            return true;
        }
    }
    return false;
}

void DBusScreenSaver::Restore()
{
    if (!cookie_)
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, cookiePath_, kInterface, QStringLiteral("UnInhibit"));
    call << *cookie_;
    bus_.call(call, QDBus::Block, kCallTimeoutMs);
    // Dropped whatever the service answered, so a later Restore, such as the destructor's, does
    // nothing.
    cookie_.reset();
}

std::optional<unsigned> DBusScreenSaver::Inhibit(const QString& path) const
{
    QDBusMessage call = QDBusMessage::createMethodCall(kService, path, kInterface, QStringLiteral("Inhibit"));
    call << applicationName_ << reason_;
    const QDBusMessage reply = bus_.call(call, QDBus::Block, kCallTimeoutMs);
    // An error, a timeout or a reply of another shape all count as no inhibit, and the caller
    // tries the next path.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1)
        return std::nullopt;
    bool ok = false;
    const unsigned cookie = reply.arguments().first().toUInt(&ok);
    // The optional keeps a cookie of 0 distinct from having none.
    return ok ? std::optional<unsigned>(cookie) : std::nullopt;
}

}  // namespace rmk40
