#pragma once
// The address a listener binds (rmk40d's NUT and HTTP sides, the exporter's): "ADDRESS:PORT" with a numeric
// IPv4 or [IPv6] address (0.0.0.0 or [::] for every one) and a numeric port. A
// name such as "localhost" is refused rather than looked up: it may stand for
// several addresses, or for another one after the next change of the
// resolver, and a service should bind where its file says. The configuration
// check and the listeners take the same rule from here, so that what the
// check passes, the daemon binds.

#include <sys/socket.h>

#include <string>
#include <variant>

namespace rmk40::http {

struct ListenAddress {
    sockaddr_storage address {};
    socklen_t length = 0;
};

// The socket address, or what is wrong with the text ("expected ...").
std::variant<ListenAddress, std::string> ParseListenAddress(const std::string& text);

}  // namespace rmk40::http
