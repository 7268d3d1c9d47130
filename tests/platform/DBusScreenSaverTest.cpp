/*
 * Checks that the screen saver is held off through the desktop's inhibit service and released
 * again with the right cookie. The tests run the real client against a fake service on a private
 * bus, then read the fake's lists of inhibitions and releases. One saver object stands for at most
 * one inhibition, which ends by Restore or by its destruction. With no bus or no service,
 * suspending reports false and restoring does nothing.
 */
#include "app/platform/DBusScreenSaver.h"

#include "tests/platform/FakeScreenSaverService.h"
#include "tests/platform/PrivateSessionBus.h"
#include "tests/support/RealPeer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace rmk40 {
namespace {

const QString kApplication = QStringLiteral("rmk40mon");
const QString kReason = QStringLiteral("RMK40-\u00DCberwachung l\u00E4uft");

TEST(DBusScreenSaver, WithoutABusNothingIsHeld)
{
    // The saver lives in the inner block so that its reference to the connection is gone before
    // the name is disconnected.
    const QString name = QStringLiteral("rmk40-no-bus");
    {
        DBusScreenSaver saver(kApplication, kReason,
                              QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/rmk40-bus"), name));
        EXPECT_FALSE(saver.SuspendIfActive());
        // Nothing was suspended, so there is no cookie to give back; the call must still return
        // normally.
        saver.Restore();
    }
    QDBusConnection::disconnectFromBus(name);
}

class DBusScreenSaverOnBus : public ::testing::Test {
protected:
    void SetUp() override { RMK40_REQUIRE_PEER(bus_.IsRunning(), "a dbus-daemon"); }

    std::unique_ptr<DBusScreenSaver> MakeSaver()
    {
        return std::make_unique<DBusScreenSaver>(kApplication, kReason, bus_.Connect(QStringLiteral("rmk40-client")));
    }

    // The path is a parameter because the client has to find the service at either of two object
    // paths.
    std::unique_ptr<test::FakeScreenSaverService> StartService(const QString& path)
    {
        auto service
            = std::make_unique<test::FakeScreenSaverService>(bus_.Connect(QStringLiteral("rmk40-desktop")), path);
        EXPECT_TRUE(service->IsRegistered());
        return service;
    }

    test::PrivateSessionBus bus_;
};

TEST_F(DBusScreenSaverOnBus, ServiceMissingMeansNotActive)
{
    auto saver = MakeSaver();
    EXPECT_FALSE(saver->SuspendIfActive());
    saver->Restore();
}

// Each case starts the service at a path, suspends once, then does what it
// names; the one inhibition carries the program and the reason, and what is
// given back is its cookie.
TEST_F(DBusScreenSaverOnBus, InhibitsOnceAndGivesBackOnce)
{
    const QString current = QStringLiteral("/org/freedesktop/ScreenSaver");
    struct Case {
        const char* name;
        QString path;
        // Takes the owning pointer by reference, so that a case can destroy the saver itself and
        // not just call it.
        std::function<void(std::unique_ptr<DBusScreenSaver>&)> then;
        bool givenBack;
    };
    const Case cases[] = {
        {"restored twice", current,
         [](auto& saver) {
             saver->Restore();
             saver->Restore();
         },
         true},
        {"at the older path", QStringLiteral("/ScreenSaver"), [](auto& saver) { saver->Restore(); }, true},
        {"suspended again", current, [](auto& saver) { EXPECT_TRUE(saver->SuspendIfActive()); }, false},
        {"destroyed", current, [](auto& saver) { saver.reset(); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The service is created before the saver and so outlives it within a pass: a saver that
        // still holds its inhibition can release it while the service is there to answer.
        auto service = StartService(c.path);
        auto saver = MakeSaver();
        EXPECT_TRUE(saver->SuspendIfActive());
        c.then(saver);
        // Also holds for "suspended again": the second call reports true but adds no second
        // inhibition.
        ASSERT_EQ(service->Inhibitions().size(), 1);
        EXPECT_EQ(service->Inhibitions()[0].applicationName, kApplication);
        EXPECT_EQ(service->Inhibitions()[0].reason, kReason);
        // With the fake's first cookie, 4711, the list must be exactly {4711}, even after two
        // Restore calls. For "suspended again" it is empty, as the saver is still alive here and
        // gives back its cookie only at the end of the pass.
        EXPECT_EQ(service->Releases(),
                  c.givenBack ? QList<unsigned> {service->Inhibitions()[0].cookie} : QList<unsigned> {});
    }
}

}  // namespace
}  // namespace rmk40
