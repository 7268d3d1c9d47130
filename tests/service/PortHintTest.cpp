/*
 * Checks that the advice for a missing device (ENOENT) points to the cabinet's table in the
 * daemon's configuration instead of an environment variable, while the reasons for other errors
 * come through unchanged.
 */
#include "service/PortHint.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace rmk40::service {
namespace {

TEST(PortHint, AMissingDevicePointsToTheCabinetsTableAndOtherReasonsStandAsTheLibraryGaveThem)
{
    // The library's text with its own advice. Up to the dash it must survive; what follows names
    // RMK40_COMn and is replaced by the table of the cabinet passed in, here [cabinet.nord].
    const std::string missing = "/dev/ttyUSB9: No such file or directory \u2014 is the adapter plugged in, and "
                                "RMK40_COMn set to its device?";
    const struct {
        int error;
        std::string why, reason;
    } cases[] = {
        {ENOENT, missing,
         "/dev/ttyUSB9: No such file or directory \u2014 is the adapter plugged in, and the port of "
         "[cabinet.nord] in the daemon's configuration its device?"},
        {EACCES, "/dev/ttyS0: Permission denied \u2014 is the user in the dialout group?",
         "/dev/ttyS0: Permission denied \u2014 is the user in the dialout group?"},
        {EBUSY, "/dev/ttyS0: Device or resource busy \u2014 held by another program",
         "/dev/ttyS0: Device or resource busy \u2014 held by another program"},
        {ECONNREFUSED, "tcp://10.0.0.5:4001: Connection refused", "tcp://10.0.0.5:4001: Connection refused"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ServicePortReason({"/dev/x", c.error, c.why}, "nord"), c.reason) << c.why;
}

}  // namespace
}  // namespace rmk40::service
