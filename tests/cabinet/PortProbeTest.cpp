// Why a port does not open, asked of the system on a real pseudo-terminal:
// the path, the system's text and one hint, or that the port opens.

#include "cabinet/PortProbe.h"

#include "tests/support/PseudoTerminal.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

namespace rmk40::cabinet {
namespace {

// Which errors say the device is there is the library's rule, tested with it.
TEST(PortProbe, ExistsDespiteFailureOnlyForADeviceThatIsThere)
{
    // EACCES comes from a path that was found but may not be opened, so the device is there;
    // ENOENT and ECONNREFUSED leave nothing on this machine to point at.
    const struct {
        int error;
        bool exists;
    } cases[] = {{EACCES, true}, {ENOENT, false}, {ECONNREFUSED, false}};
    for (const auto& c : cases) {
        const PortProbe probe {"/dev/ttyUSB0", c.error, "why"};
        EXPECT_EQ(probe.ExistsDespiteFailure(), c.exists) << c.error;
        EXPECT_FALSE(probe.Opens());
        EXPECT_EQ(probe.Reason(), "why");
    }
    // Neither error 0 nor a default-constructed probe borrows a text from strerror, which has one
    // even for 0.
    EXPECT_EQ((PortProbe {"/dev/ttyUSB0", 0, ""}).Reason(), "");
    EXPECT_EQ(PortProbe {}.Reason(), "") << "an index that names no port";
}

// A device server's port is understood as such: its address and the
// system's reason, not a missing file.
TEST(PortProbe, ANetworkPortThatRefusesSaysSo)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays 0 here, so bind lets the kernel choose a free one and getsockname reads the
    // choice back for the URL.
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    // Bound but not listening: a connect is refused.
    const std::string port = "tcp://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "?baud=9600";
    // The socket stays bound until the probe is done, so no other process can take the port number
    // and accept the connect.
    const PortProbe probe = ProbePortByName(port);
    ::close(listener);
    EXPECT_EQ(probe.Device, port);
    EXPECT_EQ(probe.Error, ECONNREFUSED);
    EXPECT_FALSE(probe.ExistsDespiteFailure());
    // rfind with start 0 compares the beginning alone; a hint may follow the system's text.
    EXPECT_EQ(probe.Reason().rfind(port + ": " + std::strerror(ECONNREFUSED), 0), 0u) << probe.Reason();

    // An address without a port has to fail with some text; the wording is left open.
    const PortProbe bad = ProbePortByName("rfc2217://no-port-here");
    EXPECT_FALSE(bad.Opens());
    EXPECT_NE(bad.Reason(), "");
}

// Puts a pseudo-terminal behind index 1 by way of RMK40_COM2, as index n reads RMK40_COM(n+1). The
// environment belongs to the whole process, so TearDown also clears RMK40_COM4, which a test body
// may set.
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

    // Held open for the whole test, because closing the master hangs up the slave. If SetUp fails,
    // TearDown still runs and close(-1) just returns EBADF.
    int master = -1;
    std::string slavePath;
};

TEST_F(PortProbeOnPty, SaysWhyThePortDoesNotOpenAndLeavesAFreeOneFree)
{
    EXPECT_EQ(PortDevicePath(1), slavePath);
    // Index 2 has no variable set by the fixture and falls back to the system's device name, so
    // RMK40_COM3 in the caller's environment would change this result.
    EXPECT_EQ(PortDevicePath(2), "/dev/ttyS2");
    EXPECT_EQ(PortDevicePath(9), "");
    EXPECT_EQ(ProbePort(9).Device, "");
    EXPECT_FALSE(ProbePort(9).Opens());

    const int holder = ::open(slavePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(holder, 0);
    // flock locks belong to the open file description, not to the process, so the probe's own open
    // of the same path meets this lock although both run in one process.
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    const PortProbe held = ProbePort(1);
    EXPECT_EQ(held.Error, EWOULDBLOCK);
    EXPECT_EQ(held.Reason(), slavePath + ": " + std::strerror(EWOULDBLOCK) + " \u2014 held by another program");
    ::close(holder);

    EXPECT_TRUE(ProbePort(1).Opens());
    // A descriptor left open by the first probe would still hold its lock and make this one fail.
    EXPECT_TRUE(ProbePort(1).Opens()) << "the probe let the port go again";

    ::setenv("RMK40_COM4", "/nonexistent/ttyUSB7", 1);
    EXPECT_EQ(ProbePort(3).Error, ENOENT);
    EXPECT_EQ(ProbePortByName("/nonexistent/ttyUSB7").Reason(),
              std::string("/nonexistent/ttyUSB7: ") + std::strerror(ENOENT)
                  + " \u2014 is the adapter plugged in, and RMK40_COMn set to its device?");
    // mkstemp writes the final name over the X's, so this must be a writable array and RMK40_COM4
    // can be set only afterwards. A plain file opens, but terminal calls on it give ENOTTY.
    char plainFile[] = "/tmp/rmk40-notatty-XXXXXX";
    const int fd = ::mkstemp(plainFile);
    ::setenv("RMK40_COM4", plainFile, 1);
    EXPECT_EQ(ProbePort(3).Error, ENOTTY);
    ::close(fd);
    ::unlink(plainFile);
}

}  // namespace
}  // namespace rmk40::cabinet
