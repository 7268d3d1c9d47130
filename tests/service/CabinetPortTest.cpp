/*
 * Checks PortNameProblem: no value means the port name is taken, otherwise it gives the one
 * message naming the accepted forms; COM0 and COM10 lie just outside COM1 to COM9.
 */
#include "service/CabinetPort.h"

#include <gtest/gtest.h>

namespace rmk40::service {
namespace {

TEST(CabinetPort, EveryKindOfPortIsTakenAndOtherNamesAreRefusedWithTheReason)
{
    for (const char* port : {"/dev/ttyUSB0", "COM3", "rfc2217://10.0.0.5:4001", "tcp://10.0.0.5:4002?baud=9600"})
        EXPECT_EQ(PortNameProblem(port), std::nullopt) << port;
    for (const char* port : {"ttyUSB0", "COM0", "COM10", "http://10.0.0.5"})
        EXPECT_EQ(PortNameProblem(port), "expected a device path (/dev/...), COM1 ... COM9, rfc2217:// or tcp://")
            << port;
}

}  // namespace
}  // namespace rmk40::service
