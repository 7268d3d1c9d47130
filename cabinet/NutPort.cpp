#include "cabinet/NutPort.h"

#include "cabinet/ComPortName.h"
#include "cabinet/PortProbe.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace rmk40::cabinet {

namespace {

constexpr std::string_view kScheme = "nut://";

// "host", "host:port", "[v6]" or "[v6]:port".
std::optional<std::string> SplitHostPort(std::string_view text, NutAddress& address)
{
    // The result is what is wrong, or nothing on success; the address may be partly filled in when
    // a problem is returned. Without a port in the text, address.Port keeps its default.
    std::string_view port;
    if (text.starts_with("[")) {
        const auto close = text.find(']');
        if (close == std::string_view::npos)
            return "an IPv6 address needs its closing ]";
        // For "[::1]:3500" close is 4, the host becomes "::1" and rest is ":3500".
        address.Host = text.substr(1, close - 1);
        const std::string_view rest = text.substr(close + 1);
        if (!rest.empty() && !rest.starts_with(":"))
            return "only :port may follow the ]";
        port = rest.empty() ? rest : rest.substr(1);
        if (!rest.empty() && port.empty())
            return "the port after : is missing";
    } else {
        // The first colon ends the host, so an IPv6 address without brackets fails: "::1" leaves
        // the host empty.
        const auto colon = text.find(':');
        address.Host = text.substr(0, colon);
        if (colon != std::string_view::npos) {
            port = text.substr(colon + 1);
            if (port.empty())
                return "the port after : is missing";
        }
    }
    if (address.Host.empty())
        return "the host is missing";
    if (!port.empty()) {
        unsigned value = 0;
        const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
        // from_chars stops at the first character that is no digit, so the end is compared to
        // refuse "80x". The range is checked before the cast, which would turn 65536 into 0.
        if (error != std::errc() || end != port.data() + port.size() || value == 0 || value > 65535)
            return "the port must be a number from 1 to 65535, not '" + std::string(port) + "'";
        address.Port = static_cast<std::uint16_t>(value);
    }
    return std::nullopt;
}

std::string HostPort(const std::string& host, std::uint16_t port)
{
    // A colon in the host marks an IPv6 address; with its brackets back, SplitHostPort can read
    // the text again.
    const bool v6 = host.find(':') != std::string::npos;
    std::string text = v6 ? "[" + host + "]" : host;
    if (port != kNutDefaultPort)
        text += ":" + std::to_string(port);
    return text;
}

#ifndef _WIN32  // the credentials file is for the connection to rmk40d, which Windows builds lack
std::string ModeText(mode_t mode)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

// Why the file must not be used, or "".
std::string FileRefusal(const std::filesystem::path& file, const struct stat& info)
{
    if (!S_ISREG(info.st_mode))
        return file.string() + ": not a regular file";
    if (info.st_uid != ::geteuid())
        return file.string() + ": owned by another user — the credentials file must be your own";
    // One group or other bit is enough: 0640 & 077 leaves 040, so the file is refused.
    if ((info.st_mode & 077) != 0)
        return file.string() + ": readable by others (mode " + ModeText(info.st_mode) + ") — chmod 600 "
            + file.string();
    return {};
}

struct CredentialsLine {
    std::string User;
    std::string Host;
    std::uint16_t Port = kNutDefaultPort;
    std::string Password;
};

// Gives nothing for a line it cannot use, which the caller just skips. In "ops@host:3500 my pass"
// blank is 13 and the password is "my pass"; blanks inside or after it are kept.
std::optional<CredentialsLine> ParseLine(const std::string& line)
{
    const auto blank = line.find_first_of(" \t");
    if (line.empty() || line[0] == '#' || blank == std::string::npos)
        return std::nullopt;
    const std::string who = line.substr(0, blank);
    const auto at = who.find('@');
    if (at == std::string::npos || at == 0)
        return std::nullopt;
    NutAddress address;
    if (SplitHostPort(std::string_view(who).substr(at + 1), address))
        return std::nullopt;
    const auto passwordAt = line.find_first_not_of(" \t", blank);
    if (passwordAt == std::string::npos)
        return std::nullopt;
    return CredentialsLine {who.substr(0, at), address.Host, address.Port, line.substr(passwordAt)};
}

#endif

}  // namespace

std::string NutAddress::Name() const
{
    return std::string(kScheme) + (User.empty() ? "" : User + "@") + HostPort(Host, Port) + "/" + Cabinet;
}

bool IsNutName(std::string_view port)
{
    return port.starts_with(kScheme);
}

std::string NutNameOf(std::string_view port)
{
    if (IsNutName(port))
        return std::string(port);
    if (const std::optional<int> index = ComPortIndex(port)) {
        const std::string mapped = PortDevicePath(*index);
        if (IsNutName(mapped))
            return mapped;
    }
    return {};
}

bool IsNutPort(std::string_view port)
{
    return !NutNameOf(port).empty();
}

std::variant<NutAddress, std::string> ParseNutPort(std::string_view name)
{
    if (!IsNutName(name))
        return std::string("not a nut:// port");
    std::string_view rest = name.substr(kScheme.size());
    const auto slash = rest.find('/');
    // The first slash ends the server part; a later one lands in the cabinet and is refused below.
    if (slash == std::string_view::npos || slash + 1 == rest.size())
        return std::string("the cabinet is missing (nut://[user@]host[:port]/<cabinet>)");
    NutAddress address;
    address.Cabinet = rest.substr(slash + 1);
    if (address.Cabinet.find_first_of("/ \t\"") != std::string::npos)
        return "'" + address.Cabinet + "' is no cabinet name";
    std::string_view server = rest.substr(0, slash);
    if (const auto at = server.rfind('@'); at != std::string_view::npos) {
        address.User = server.substr(0, at);
        if (address.User.empty())
            return std::string("the user before @ is missing");
        if (address.User.find(':') != std::string::npos)
            return std::string("a password does not go in the name: use RMK40_NUT_PASSWORD or ")
                + NutCredentialsFile().string();
        server = server.substr(at + 1);
    }
    if (const std::optional<std::string> problem = SplitHostPort(server, address))
        return *problem;
    return address;
}

std::filesystem::path NutCredentialsFile()
{
    // A relative XDG_CONFIG_HOME is ignored. With HOME unset or empty as well, the path starts at
    // the root directory.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/')
        return std::filesystem::path(config) / "rmk40" / "nut-credentials";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : "/") / ".config" / "rmk40" / "nut-credentials";
}

#ifndef _WIN32
NutCredentials FindNutCredentials(const NutAddress& address)
{
    NutCredentials found;
    // The variable carries no user, so it counts only when the address names one; the file is then
    // not looked at.
    if (const char* password = std::getenv("RMK40_NUT_PASSWORD"); password && *password && !address.User.empty()) {
        found.Login = NutLogin {address.User, password};
        return found;
    }
    const std::filesystem::path file = NutCredentialsFile();
    struct stat info { };
    // A file that stat cannot reach is treated as absent.
    if (::stat(file.c_str(), &info) == 0) {
        found.Refused = FileRefusal(file, info);
        if (!found.Refused.empty())
            return found;
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) {
            const std::optional<CredentialsLine> entry = ParseLine(line);
            // Hosts are compared as text, so a line with a server's IP address does not serve a
            // port that gives its host name. The first match wins, so the order of lines decides
            // for an address without a user.
            if (entry && entry->Host == address.Host && entry->Port == address.Port
                && (address.User.empty() || entry->User == address.User)) {
                found.Login = NutLogin {entry->User, entry->Password};
                return found;
            }
        }
    }
    // Without a user both fields stay empty, which means no login rather than a failure.
    if (!address.User.empty())
        found.Refused = "no password for " + address.User + "@" + HostPort(address.Host, address.Port)
            + ": set RMK40_NUT_PASSWORD or add a line to " + file.string();
    return found;
}
#endif

}  // namespace rmk40::cabinet
