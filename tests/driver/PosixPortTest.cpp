// The POSIX port layer on a real pseudo-terminal: COMn mapping, exclusive
// access, raw line settings and the received count.

#include "driver/PosixPort.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace rmk40::test {
namespace {

class PosixPortOnPty : public ::testing::Test {
protected:
    void SetUp() override
    {
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master, 0);
        ASSERT_EQ(::grantpt(master), 0);
        ASSERT_EQ(::unlockpt(master), 0);
        slavePath = ::ptsname(master);
        ::setenv("RMK40_COM2", slavePath.c_str(), 1);
    }
    void TearDown() override
    {
        ::unsetenv("RMK40_COM2");
        ::close(master);
    }

    int master = -1;
    std::string slavePath;
    PosixPort port;
};

TEST(PortDevicePath, MapsComPortsToDevices)
{
    ::unsetenv("RMK40_COM3");
    EXPECT_EQ(PortDevicePath(2), "/dev/ttyS2");
    ::setenv("RMK40_COM3", "/dev/ttyUSB0", 1);
    EXPECT_EQ(PortDevicePath(2), "/dev/ttyUSB0");
    ::unsetenv("RMK40_COM3");
    ::setenv("RMK40_COM9", "/tmp/x", 1);
    EXPECT_EQ(PortDevicePath(8), "/tmp/x");
    ::unsetenv("RMK40_COM9");
    EXPECT_EQ(PortDevicePath(9), "");
    EXPECT_EQ(PortDevicePath(-1), "");
}

TEST_F(PosixPortOnPty, ExclusiveAccess)
{
    EXPECT_TRUE(port.PortAvailable(1));
    const int32_t handle = port.OpenPort(1, 128, 128);
    ASSERT_GT(handle, 2);
    EXPECT_FALSE(port.PortAvailable(1));
    EXPECT_EQ(port.OpenPort(1, 128, 128), -1);
    port.ClosePort(handle);
    EXPECT_TRUE(port.PortAvailable(1));
}

TEST_F(PosixPortOnPty, UnusablePorts)
{
    EXPECT_FALSE(port.PortAvailable(9));
    EXPECT_FALSE(port.PortAvailable(-1));
    ::setenv("RMK40_COM4", "/nonexistent/tty", 1);
    EXPECT_FALSE(port.PortAvailable(3));
    char plainFile[] = "/tmp/rmk40-notatty-XXXXXX";
    const int fd = ::mkstemp(plainFile);
    ::setenv("RMK40_COM4", plainFile, 1);
    EXPECT_FALSE(port.PortAvailable(3));
    EXPECT_EQ(port.OpenPort(3, 128, 128), -1);
    EXPECT_FALSE(port.ConfigurePort(-1, 2400));
    ::close(fd);
    ::unlink(plainFile);
    ::unsetenv("RMK40_COM4");
}

TEST_F(PosixPortOnPty, RawEightNOneAtTheRequestedSpeed)
{
    const int32_t handle = port.OpenPort(1, 128, 128);
    ASSERT_GT(handle, 0);
    for (int32_t baud : {2400, 4800, 9600, 19200})
        ASSERT_TRUE(port.ConfigurePort(handle, baud));
    EXPECT_FALSE(port.ConfigurePort(handle, 1200));
    termios tio {};
    ASSERT_EQ(::tcgetattr(handle, &tio), 0);
    EXPECT_EQ(::cfgetospeed(&tio), B19200);
    EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(tio.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    EXPECT_EQ(tio.c_iflag & (IXON | IXOFF | ICRNL | ISTRIP), 0u);
    EXPECT_EQ(tio.c_lflag & (ICANON | ECHO), 0u);
    EXPECT_EQ(tio.c_oflag & OPOST, 0u);
    port.ClosePort(handle);
}

TEST_F(PosixPortOnPty, PassesEightBitCharactersBothWays)
{
    const int32_t handle = port.OpenPort(1, 128, 128);
    ASSERT_TRUE(port.ConfigurePort(handle, 9600));
    EXPECT_EQ(port.BytesWaiting(handle), 0);
    const std::string sent = ">01\xfc\r\n\x1a\x11";
    ASSERT_EQ(::write(master, sent.data(), sent.size()), static_cast<ssize_t>(sent.size()));
    for (int i = 0; i < 100 && port.BytesWaiting(handle) < static_cast<int32_t>(sent.size()); ++i)
        port.Pause(1000);
    ASSERT_EQ(port.BytesWaiting(handle), static_cast<int32_t>(sent.size()));
    char buffer[16] {};
    EXPECT_EQ(port.PortRead(handle, buffer, 3), 3);
    EXPECT_EQ(port.PortRead(handle, buffer + 3, 13), static_cast<int32_t>(sent.size()) - 3);
    EXPECT_EQ(std::string(buffer, sent.size()), sent);
    EXPECT_EQ(port.PortRead(handle, buffer, 8), 0);  // nothing waiting: no block

    port.PortWrite(handle, "\xe4\n\r", 3);
    char echoed[3] {};
    size_t got = 0;
    while (got < 3) {
        const ssize_t n = ::read(master, echoed + got, 3 - got);  // blocks until it arrives
        ASSERT_GT(n, 0);
        got += static_cast<size_t>(n);
    }
    EXPECT_EQ(std::string(echoed, 3), "\xe4\n\r");
    port.ClosePort(handle);
}

}  // namespace
}  // namespace rmk40::test
