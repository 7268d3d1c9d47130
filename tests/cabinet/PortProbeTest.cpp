// Why a port does not open, asked of the system on a real pseudo-terminal:
// the path, the system's text and one hint, or that the port opens.

#include "cabinet/PortProbe.h"

#include "tests/support/PseudoTerminal.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace rmk40::cabinet {
namespace {

TEST(PortProbe, ReasonCarriesThePathTheSystemTextAndOneHint)
{
    struct Case {
        int error;
        const char* hint;
        bool exists;
    };
    const Case cases[] = {
        {EACCES, "is the user in the dialout group?", true},
        {EBUSY, "held by another program", true},
        {EWOULDBLOCK, "held by another program", true},
        {ENOENT, "is the adapter plugged in, and RMK40_COMn set to its device?", false},
        {ENOTTY, "not a serial device", true},
        {EINVAL, "", true},
        {EIO, "", false},
        {ENOTDIR, "", false},
    };
    for (const Case& c : cases) {
        const PortProbe probe {"/dev/ttyUSB0", c.error};
        const std::string reason = std::string("/dev/ttyUSB0: ") + std::strerror(c.error);
        EXPECT_EQ(probe.Reason(), *c.hint ? reason + " \u2014 " + c.hint : reason) << c.error;
        EXPECT_EQ(probe.ExistsDespiteFailure(), c.exists) << c.error;
        EXPECT_FALSE(probe.Opens());
    }
    EXPECT_EQ((PortProbe {"/dev/ttyUSB0", 0}).Reason(), "");
    EXPECT_EQ(PortProbe {}.Reason(), "") << "an index that names no port";
}

class PortProbeOnPty : public ::testing::Test {
protected:
    void SetUp() override
    {
        master = test::OpenPseudoTerminal(slavePath);
        ASSERT_GE(master, 0);
        ::setenv("RMK40_COM2", slavePath.c_str(), 1);
    }
    void TearDown() override
    {
        ::unsetenv("RMK40_COM2");
        ::unsetenv("RMK40_COM4");
        ::close(master);
    }

    int master = -1;
    std::string slavePath;
};

TEST_F(PortProbeOnPty, SaysWhyThePortDoesNotOpenAndLeavesAFreeOneFree)
{
    EXPECT_EQ(PortDevicePath(1), slavePath);
    EXPECT_EQ(PortDevicePath(2), "/dev/ttyS2");
    EXPECT_EQ(PortDevicePath(9), "");
    EXPECT_EQ(ProbePort(9).Device, "");
    EXPECT_FALSE(ProbePort(9).Opens());

    const int holder = ::open(slavePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    const PortProbe held = ProbePort(1);
    EXPECT_EQ(held.Error, EWOULDBLOCK);
    EXPECT_EQ(held.Reason(), slavePath + ": " + std::strerror(EWOULDBLOCK) + " \u2014 held by another program");
    ::close(holder);

    EXPECT_TRUE(ProbePort(1).Opens());
    EXPECT_TRUE(ProbePort(1).Opens()) << "the probe let the port go again";

    ::setenv("RMK40_COM4", "/nonexistent/ttyUSB7", 1);
    EXPECT_EQ(ProbePort(3).Error, ENOENT);
    char plainFile[] = "/tmp/rmk40-notatty-XXXXXX";
    const int fd = ::mkstemp(plainFile);
    ::setenv("RMK40_COM4", plainFile, 1);
    EXPECT_EQ(ProbePort(3).Error, ENOTTY);
    ::close(fd);
    ::unlink(plainFile);
}

}  // namespace
}  // namespace rmk40::cabinet
