/*
 * Checks which port names a configuration may hold and when two names mean the same port.
 * PortNameProblem gives nothing for a usable name and otherwise the full text of the refusal,
 * which the tests compare word for word. PortIdentity gives the form in which ports are compared,
 * so that an alias and its device count as one.
 */
#include "service/CabinetPort.h"

#include <gtest/gtest.h>

namespace rmk40::service {
namespace {

TEST(CabinetPort, EveryKindOfPortIsTakenAndOtherNamesAreRefusedWithTheReason)
{
    for (const char* port :
         {"/dev/ttyUSB0", "COM3", "rfc2217://10.0.0.5:4001", "tcp://10.0.0.5:4002?baud=9600", "tcp://[fd00::5]:4002"})
        EXPECT_EQ(PortNameProblem(port), std::nullopt) << port;
    // The general refusal does not quote the name, while those for names with "://" begin with it.
    const struct {
        const char* port;
        const char* problem;
    } refused[] = {
        {"ttyUSB0", "expected a device path (/dev/...), COM1 ... COM9, rfc2217:// or tcp://"},
        {"COM0", "expected a device path (/dev/...), COM1 ... COM9, rfc2217:// or tcp://"},
        {"COM10", "expected a device path (/dev/...), COM1 ... COM9, rfc2217:// or tcp://"},
        {"", "expected a device path (/dev/...), COM1 ... COM9, rfc2217:// or tcp://"},
        {"ftp://x:1", "ftp://x:1: unknown kind of port (rfc2217:// or tcp://)"},
        {"http://10.0.0.5", "http://10.0.0.5: unknown kind of port (rfc2217:// or tcp://)"},
        {"tcp://10.0.0.5", "tcp://10.0.0.5: expected host:port"},
        {"tcp://10.0.0.5:4002?baud=1200", "tcp://10.0.0.5:4002?baud=1200: expected ?baud=2400, 4800, 9600 or 19200"},
        {"rfc2217://10.0.0.5:4001?baud=9600",
         "rfc2217://10.0.0.5:4001?baud=9600: rfc2217:// takes no options: the library sets the line itself"},
    };
    for (const auto& c : refused)
        EXPECT_EQ(PortNameProblem(c.port), c.problem) << c.port;
}

// COM1 and /dev/ttyS0 must come out equal, while a network port is its own identity.
TEST(CabinetPort, AComPortIsTheDeviceItMapsTo)
{
    EXPECT_EQ(PortIdentity("COM1"), PortIdentity("/dev/ttyS0"));
    EXPECT_EQ(PortIdentity("tcp://10.0.0.5:4002"), "tcp://10.0.0.5:4002");
}

}  // namespace
}  // namespace rmk40::service
