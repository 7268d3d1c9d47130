/*
 * Checks how alarm notices become calls to the desktop's notification service, using a private
 * session bus and a fake service that records what reaches it. The client and the service have
 * separate connections to that bus, and the fake answers from its own thread. A test raises or
 * ends alarms, waits until the client is idle again, and only then compares the recorded calls.
 * The id in the service's answer links the notices: a later notice of the same source hands it
 * back as the one to replace.
 */
#include "app/platform/DBusNotifications.h"

#include "tests/platform/FakeNotificationService.h"
#include "tests/platform/PrivateSessionBus.h"
#include "tests/support/QtWaitFor.h"
#include "tests/support/RealPeer.h"

#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace rmk40 {
namespace {

using Notification = test::FakeNotificationService::Notification;

// Two different sources, so that the tests can tell notices that share an id from notices that
// must not.
constexpr int kTemperature = 1;
constexpr int kSecurity = 14;
constexpr int kDeadlineMs = 20000;

TEST(DBusNotifications, WithoutABusNothingIsSent)
{
    // The connection is registered with Qt under this name. The inner block destroys the client
    // first, because Qt closes a named connection only when no QDBusConnection object refers to it
    // any more.
    const QString name = QStringLiteral("rmk40-no-notification-bus");
    {
        DBusNotifications notifications(
            QStringLiteral("rmk40mon"),
            QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/rmk40-bus"), name));
        notifications.AlarmBegan(kTemperature, QStringLiteral("x"));
        // Idle at once, before any event is handled: no call was queued nor
        // made (one on the bus is pending until its answer, see below).
        EXPECT_TRUE(notifications.Idle());
    }
    QDBusConnection::disconnectFromBus(name);
}

class DBusNotificationsOnBus : public ::testing::Test {
protected:
    // The bus has to be running before the client connects to it. No service is registered yet, so
    // each test decides when, or whether, one appears.
    void SetUp() override
    {
        RMK40_REQUIRE_PEER(bus_.IsRunning(), "a dbus-daemon");
        notifications_ = std::make_unique<DBusNotifications>(QStringLiteral("rmk40mon"),
                                                             bus_.Connect(QStringLiteral("rmk40-client")));
    }

    // The caller owns the service and must keep it for as long as answers are expected, since its
    // destructor takes the name off the bus and stops its thread.
    std::unique_ptr<test::FakeNotificationService> StartService()
    {
        auto service = std::make_unique<test::FakeNotificationService>(bus_.Connect(QStringLiteral("rmk40-desktop")));
        EXPECT_TRUE(service->IsRegistered());
        return service;
    }

    // Answers are taken in by the event loop, so a plain sleep would leave the client waiting. The
    // limit of 20000 ms keeps a lost answer from hanging the run.
    bool WaitForIdle()
    {
        return test::WaitWithEvents([this] { return notifications_->Idle(); }, std::chrono::milliseconds(kDeadlineMs));
    }

    // Declared before the client, so it is destroyed after it and the client still has its bus
    // while it is taken down.
    test::PrivateSessionBus bus_;
    std::unique_ptr<DBusNotifications> notifications_;
};

TEST_F(DBusNotificationsOnBus, BeginAndEndOfASourceShareOneNotification)
{
    auto service = StartService();
    notifications_->AlarmBegan(kTemperature, QStringLiteral("21.12.99 at 14:05:09: Temperatur - Alarm !"));
    EXPECT_FALSE(notifications_->Idle()) << "the call waits for its answer";
    ASSERT_TRUE(WaitForIdle());
    notifications_->AlarmEnded(kTemperature, QStringLiteral("21.12.99 at 14:07:11: Temperatur - OK !"));
    ASSERT_TRUE(WaitForIdle());

    const QList<Notification> sent = service->Notifications();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].applicationName, QStringLiteral("rmk40mon"));
    // Zero asks for a new notification. The fake numbers from 100, so the first notice gets id
    // 100, and the second passes 100 as the one to replace and keeps that id.
    EXPECT_EQ(sent[0].replacesId, 0u);
    EXPECT_EQ(sent[0].summary, QStringLiteral("RMK40 - Alarm"));
    EXPECT_EQ(sent[0].body, QStringLiteral("21.12.99 at 14:05:09: Temperatur - Alarm !"));
    EXPECT_EQ(sent[0].urgency, 2);  // critical: an alarm stays until it is replaced
    EXPECT_EQ(sent[1].replacesId, sent[0].id);
    EXPECT_EQ(sent[1].summary, QStringLiteral("RMK40 - Alarm beendet"));
    EXPECT_EQ(sent[1].body, QStringLiteral("21.12.99 at 14:07:11: Temperatur - OK !"));
    EXPECT_EQ(sent[1].urgency, 1);
}

// Events faster than the service's answers still give one call each, in
// order, each replacing the one before; another source has its own.
TEST_F(DBusNotificationsOnBus, FlappingSourceReplacesWithoutStacking)
{
    // The four events are raised without handling answers in between. As the id to replace is
    // known only from an answer, "aus 1" can carry it only if it waits for the answer to "an 1".
    auto service = StartService();
    notifications_->AlarmBegan(kTemperature, QStringLiteral("an 1"));
    notifications_->AlarmEnded(kTemperature, QStringLiteral("aus 1"));
    notifications_->AlarmBegan(kSecurity, QStringLiteral("Sicherheit an"));
    notifications_->AlarmBegan(kTemperature, QStringLiteral("an 2"));
    ASSERT_TRUE(WaitForIdle());

    const QList<Notification> sent = service->Notifications();
    ASSERT_EQ(sent.size(), 4);
    // The security notice may be recorded anywhere among the others, so the temperature notices
    // are picked out by body, and only their order among themselves is checked.
    QList<Notification> temperature;
    for (const Notification& n : sent)
        if (n.body != QStringLiteral("Sicherheit an"))
            temperature.append(n);
    ASSERT_EQ(temperature.size(), 3);
    EXPECT_EQ(temperature[0].body, QStringLiteral("an 1"));
    EXPECT_EQ(temperature[1].body, QStringLiteral("aus 1"));
    EXPECT_EQ(temperature[2].body, QStringLiteral("an 2"));
    EXPECT_EQ(temperature[0].replacesId, 0u);
    EXPECT_EQ(temperature[1].replacesId, temperature[0].id);
    // The replacing call got the same id back, so the third notice still refers to the first one's
    // id and not to a new one.
    EXPECT_EQ(temperature[2].replacesId, temperature[0].id);
    const auto security = std::find_if(sent.begin(), sent.end(),
                                       [](const Notification& n) { return n.body == QStringLiteral("Sicherheit an"); });
    // The iterator is dereferenced below, which is not allowed at the end of the list.
    ASSERT_NE(security, sent.end());
    EXPECT_EQ(security->replacesId, 0u);
    EXPECT_NE(security->id, temperature[0].id);
}

// Without a service the calls fail quietly; a service that comes later
// gets the next notice.
TEST_F(DBusNotificationsOnBus, MissingServiceIsHarmless)
{
    notifications_->AlarmBegan(kTemperature, QStringLiteral("ohne Dienst"));
    // The failed call has to end the waiting just as an answer does, or the client would stay busy
    // until the limit.
    ASSERT_TRUE(WaitForIdle());
    auto service = StartService();
    notifications_->AlarmEnded(kTemperature, QStringLiteral("mit Dienst"));
    ASSERT_TRUE(WaitForIdle());
    const QList<Notification> sent = service->Notifications();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].body, QStringLiteral("mit Dienst"));
    // The failed call brought no id, so the end notice goes out as a new notification although an
    // alarm came before it.
    EXPECT_EQ(sent[0].replacesId, 0u);
}

}  // namespace
}  // namespace rmk40
