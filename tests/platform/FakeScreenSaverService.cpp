/*
 * Plays the screen-saver inhibit service at a chosen object path and keeps separate lists of
 * inhibitions and releases. The bus calls run in the object's thread and the test reads copies
 * from its own, with a mutex around both lists.
 */
#include "tests/platform/FakeScreenSaverService.h"

#include <QMutexLocker>

#include <utility>

namespace rmk40::test {

namespace {
const QString kService = QStringLiteral("org.freedesktop.ScreenSaver");
}  // namespace

FakeScreenSaverService::FakeScreenSaverService(QDBusConnection connection, const QString& path)
    : connection_(std::move(connection)), path_(path)
{
    thread_.start();
    // Done before registering, so calls are handled by the service's thread from the first one on.
    moveToThread(&thread_);
    registered_ = connection_.registerObject(path_, this, QDBusConnection::ExportAllSlots)
        && connection_.registerService(kService);
}

FakeScreenSaverService::~FakeScreenSaverService()
{
    connection_.unregisterService(kService);
    connection_.unregisterObject(path_);
    // The thread has to end before its QThread member is destroyed.
    thread_.quit();
    thread_.wait();
}

QList<FakeScreenSaverService::Inhibition> FakeScreenSaverService::Inhibitions() const
{
    QMutexLocker lock(&mutex_);
    return inhibitions_;
}

QList<unsigned> FakeScreenSaverService::Releases() const
{
    QMutexLocker lock(&mutex_);
    return releases_;
}

unsigned FakeScreenSaverService::Inhibit(const QString& applicationName, const QString& reason)
{
    QMutexLocker lock(&mutex_);
    // Cookies follow the list's length: the first is 4711, the second 4712.
    const unsigned cookie = 4711 + static_cast<unsigned>(inhibitions_.size());
    inhibitions_.append({applicationName, reason, cookie});
    return cookie;
}

void FakeScreenSaverService::UnInhibit(unsigned cookie)
{
    QMutexLocker lock(&mutex_);
    // The cookie is not matched against the inhibitions, so a repeated or unknown one shows up in
    // the list as well.
    releases_.append(cookie);
}

}  // namespace rmk40::test
