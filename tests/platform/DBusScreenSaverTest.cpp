#include "app/platform/DBusScreenSaver.h"

#include "tests/platform/FakeScreenSaverService.h"
#include "tests/platform/PrivateSessionBus.h"

#include <gtest/gtest.h>

#include <memory>

namespace rmk40 {
namespace {

const QString kApplication = QStringLiteral("rmk40mon");
const QString kReason = QStringLiteral("RMK40-\u00DCberwachung l\u00E4uft");

TEST(DBusScreenSaver, WithoutABusNothingIsHeld)
{
    const QString name = QStringLiteral("rmk40-no-bus");
    {
        DBusScreenSaver saver(kApplication, kReason,
                              QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/rmk40-bus"), name));
        EXPECT_FALSE(saver.SuspendIfActive());
        saver.Restore();
    }
    QDBusConnection::disconnectFromBus(name);
}

class DBusScreenSaverOnBus : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!bus_.IsRunning())
            GTEST_SKIP() << "no dbus-daemon available";
    }

    std::unique_ptr<DBusScreenSaver> MakeSaver()
    {
        return std::make_unique<DBusScreenSaver>(kApplication, kReason, bus_.Connect(QStringLiteral("rmk40-client")));
    }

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

TEST_F(DBusScreenSaverOnBus, InhibitsAndGivesBackOnce)
{
    auto service = StartService(QStringLiteral("/org/freedesktop/ScreenSaver"));
    auto saver = MakeSaver();

    EXPECT_TRUE(saver->SuspendIfActive());
    ASSERT_EQ(service->Inhibitions().size(), 1);
    EXPECT_EQ(service->Inhibitions()[0].applicationName, kApplication);
    EXPECT_EQ(service->Inhibitions()[0].reason, kReason);
    EXPECT_TRUE(service->Releases().isEmpty());

    saver->Restore();
    saver->Restore();
    EXPECT_EQ(service->Releases(), QList<unsigned> {service->Inhibitions()[0].cookie});
}

TEST_F(DBusScreenSaverOnBus, OlderPathIsTriedToo)
{
    auto service = StartService(QStringLiteral("/ScreenSaver"));
    auto saver = MakeSaver();
    EXPECT_TRUE(saver->SuspendIfActive());
    saver->Restore();
    EXPECT_EQ(service->Releases().size(), 1);
}

TEST_F(DBusScreenSaverOnBus, SecondSuspendKeepsTheOneInhibit)
{
    auto service = StartService(QStringLiteral("/org/freedesktop/ScreenSaver"));
    auto saver = MakeSaver();
    EXPECT_TRUE(saver->SuspendIfActive());
    EXPECT_TRUE(saver->SuspendIfActive());
    EXPECT_EQ(service->Inhibitions().size(), 1);
}

TEST_F(DBusScreenSaverOnBus, GivenBackWhenDestroyed)
{
    auto service = StartService(QStringLiteral("/org/freedesktop/ScreenSaver"));
    auto saver = MakeSaver();
    ASSERT_TRUE(saver->SuspendIfActive());
    saver.reset();
    EXPECT_EQ(service->Releases().size(), 1);
}

}  // namespace
}  // namespace rmk40
