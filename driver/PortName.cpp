/*
 * Turns a port name into a PortAddress by its prefix, without opening or contacting anything.
 * ParsePortName cuts off the query, then splits host and port, and reports a malformed name as
 * kind Invalid with a text for the operator. ResolvePortName is a separate step that maps "COMn"
 * to a device path or other name, which can then be parsed.
 */
#include "driver/PortName.h"

#include "driver/PortFailure.h"

#include <cstdlib>

namespace rmk40 {

namespace {

constexpr char kRfc2217[] = "rfc2217://";
constexpr char kRawTcp[] = "tcp://";
constexpr int32_t kRawDefaultBaud = 9600;

bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

PortAddress Invalid(const std::string& name, const std::string& problem)
{
    // A new PortAddress is of kind Invalid already, so only the text is filled in.
    PortAddress address;
    address.problem = name + ": " + problem;
    return address;
}

bool KnownSpeed(int32_t baud)
{
    return baud == 2400 || baud == 4800 || baud == 9600 || baud == 19200;
}

// "host:port" or "[v6 address]:port"; false when either part is missing.
bool SplitHostPort(const std::string& authority, std::string& host, std::string& service)
{
    std::string::size_type colon;
    if (!authority.empty() && authority[0] == '[') {
        // The brackets keep the colons of a v6 address apart from the one before the port:
        // "[::1]:4000" gives host "::1" and service "4000".
        const auto close = authority.find(']');
        if (close == std::string::npos || close + 1 >= authority.size() || authority[close + 1] != ':')
            return false;
        host = authority.substr(1, close - 1);
        colon = close + 1;
    } else {
        colon = authority.rfind(':');
        if (colon == std::string::npos)
            return false;
        host = authority.substr(0, colon);
    }
    service = authority.substr(colon + 1);
    if (host.empty() || service.empty())
        return false;
    // Digits only, since strtol would also take leading blanks, a sign or trailing text.
    for (const char c : service)
        if (c < '0' || c > '9')
            return false;
    // A number too long for a long comes back as LONG_MAX, which the range test refuses.
    const long number = std::strtol(service.c_str(), nullptr, 10);
    return number > 0 && number < 65536;
}

// The query of a raw TCP name: nothing, or "baud=N" with one of the speeds.
bool ParseRawQuery(const std::string& query, int32_t& baud)
{
    baud = kRawDefaultBaud;
    if (query.empty())
        return true;
    if (!StartsWith(query, "baud="))
        return false;
    const std::string digits = query.substr(5);
    // At most six digits, so the value fits an int32_t before it is compared with the known
    // speeds.
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 6)
        return false;
    baud = static_cast<int32_t>(std::strtol(digits.c_str(), nullptr, 10));
    return KnownSpeed(baud);
}

}  // namespace

PortAddress ParsePortName(const std::string& name)
{
    const bool rfc2217 = StartsWith(name, kRfc2217);
    const bool raw = StartsWith(name, kRawTcp);
    if (!rfc2217 && !raw) {
        if (name.empty())
            return Invalid(name, "no port named");
        if (name.find("://") != std::string::npos)
            return Invalid(name, "unknown kind of port (rfc2217:// or tcp://)");
        PortAddress device;
        device.kind = PortAddress::Kind::Device;
        device.path = name;
        return device;
    }
    std::string rest = name.substr(rfc2217 ? sizeof kRfc2217 - 1 : sizeof kRawTcp - 1);
    std::string query;
    // The query must go first, or "4000?baud=19200" would fail as a port number. A bare "?" counts
    // as no query.
    if (const auto mark = rest.find('?'); mark != std::string::npos) {
        query = rest.substr(mark + 1);
        rest.resize(mark);
    }
    PortAddress address;
    if (!SplitHostPort(rest, address.host, address.service))
        return Invalid(name, "expected host:port");
    if (rfc2217) {
        if (!query.empty())
            return Invalid(name, "rfc2217:// takes no options: the library sets the line itself");
        address.kind = PortAddress::Kind::Rfc2217;
        return address;
    }
    if (!ParseRawQuery(query, address.baud))
        return Invalid(name, "expected ?baud=2400, 4800, 9600 or 19200");
    address.kind = PortAddress::Kind::RawTcp;
    return address;
}

std::string ResolvePortName(const std::string& name)
{
    // Exactly four characters: "COM3" becomes index 2, while "COM10" or "com3" is returned
    // unchanged.
    if (name.size() == 4 && StartsWith(name, "COM") && name[3] >= '1' && name[3] <= '9')
        return PortDevicePath(name[3] - '1');
    return name;
}

}  // namespace rmk40
