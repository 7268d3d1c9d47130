// Why the exporter cannot listen, in words, from the error number.

#include "http/ListenProblem.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace rmk40::http {
namespace {

// Checks the words chosen for common errno values, the system's own text for one without special
// wording, and a general sentence for 0.
TEST(ListenProblem, TheErrorNumberInWords)
{
    const struct {
        int error;
        std::string reason;
    } cases[] = {
        {EADDRINUSE, "another program listens there already"},
        {EACCES, "no permission to listen on that port"},
        {EADDRNOTAVAIL, "the address is not one of this machine's"},
        {EAFNOSUPPORT, std::strerror(EAFNOSUPPORT)},
        {0, "the HTTP server did not start"},
    };
    // rfind from position 0 matches only at the start, so the message may go on after the reason.
    for (const auto& c : cases)
        EXPECT_EQ(ListenProblem(c.error).rfind(c.reason, 0), 0u) << c.error;
}

}  // namespace
}  // namespace rmk40::http
