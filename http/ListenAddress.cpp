/*
 * Splits the text at its last colon, checks host and port by hand so that each mistake gets its
 * own hint, and leaves the address itself to `getaddrinfo`, restricted to numeric input.
 */
#include "http/ListenAddress.h"

#include <netdb.h>

#include <cstring>

namespace rmk40::http {

namespace {

constexpr const char* kExpected = "expected a numeric ADDRESS:PORT, e.g. \"127.0.0.1:3493\" or \"[::1]:3493\"";

bool AllDigits(const std::string& text)
{
    // At most five digits, so the `std::stol` that follows cannot overflow; an empty port fails
    // here too.
    return !text.empty() && text.size() <= 5 && text.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

std::variant<ListenAddress, std::string> ParseListenAddress(const std::string& text)
{
    // The last colon, because an IPv6 host has colons of its own: "[::1]:3493" splits into "[::1]"
    // and "3493".
    const auto colon = text.rfind(':');
    if (colon == std::string::npos)
        return std::string(kExpected);
    std::string host = text.substr(0, colon);
    const std::string port = text.substr(colon + 1);
    const bool bracketed = host.size() >= 2 && host.front() == '[' && host.back() == ']';
    if (bracketed)
        host = host.substr(1, host.size() - 2);
    else if (host.find(':') != std::string::npos)
        return std::string(kExpected) + " (an IPv6 address in brackets)";
    if (host.empty())
        return std::string(kExpected) + " (\"0.0.0.0:PORT\" for every address)";
    if (!AllDigits(port) || std::stol(port) > 65535)
        return std::string(kExpected) + " (a port from 0 to 65535)";
    addrinfo hints {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // `AI_NUMERICHOST` makes a name fail at once instead of asking the resolver.
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV | AI_NUMERICHOST;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0 || !found)
        return std::string(kExpected) + "; \"" + host + "\" is not a numeric address (names are not looked up)";
    ListenAddress parsed;
    std::memcpy(&parsed.address, found->ai_addr, found->ai_addrlen);
    // Kept beside the address because IPv4 and IPv6 socket addresses differ in size within the
    // same storage.
    parsed.length = found->ai_addrlen;
    ::freeaddrinfo(found);
    return parsed;
}

}  // namespace rmk40::http
