// Why the exporter cannot listen, in words, from the HTTP server's message.

#include "exporter/ListenProblem.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace rmk40::exporter {
namespace {

// civetweb's words: "cannot bind to <address>: <errno> (<strerror>)".
std::string ServerMessage(int error)
{
    return "cannot bind to 127.0.0.1:9745: " + std::to_string(error) + " (" + std::strerror(error) + ")";
}

TEST(ListenProblem, TheServersErrorNumberInWords)
{
    const struct {
        std::string message;
        std::string reason;
    } cases[] = {
        {ServerMessage(EADDRINUSE), "another program listens there already"},
        {ServerMessage(EACCES), "no permission to listen on that port"},
        {ServerMessage(EADDRNOTAVAIL), "the address is not one of this machine's"},
        {ServerMessage(EAFNOSUPPORT), std::strerror(EAFNOSUPPORT)},
        {"", "the HTTP server did not start"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ListenProblem(ListenErrorOf(c.message)).rfind(c.reason, 0), 0u) << c.message;
}

}  // namespace
}  // namespace rmk40::exporter
