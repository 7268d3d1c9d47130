#pragma once
// The port names of cabinets that rmk40d holds: nut://[user@]host[:port]/<cabinet>,
// in RMK40_COMn or wherever a port is named, and the login that goes with
// them. The password never stands in the name: it comes from the
// environment variable RMK40_NUT_PASSWORD or from the credentials file
// (NutCredentialsFile), which must be the user's own and not readable by
// others.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace rmk40::cabinet {

inline constexpr std::uint16_t kNutDefaultPort = 3493;

struct NutAddress {
    std::string User;  // empty: none named
    std::string Host;  // an IPv6 address without its brackets
    std::uint16_t Port = kNutDefaultPort;
    std::string Cabinet;

    // nut://[user@]host[:port]/cabinet, as the operator would write it.
    std::string Name() const;
};

// Whether the name is a nut:// port.
bool IsNutName(std::string_view port);
// Whether the port is one: a nut:// name, or COMn whose RMK40_COMn names one.
bool IsNutPort(std::string_view port);
// The nut:// name behind a port (itself, or RMK40_COMn's), or "".
std::string NutNameOf(std::string_view port);

// The parts of a nut:// name, or why it is none.
std::variant<NutAddress, std::string> ParseNutPort(std::string_view name);

struct NutLogin {
    std::string User;
    std::string Password;
};

// The login for an address: none (read only), one, or the reason it is
// refused (a credentials file readable by others, a user without password).
struct NutCredentials {
    std::optional<NutLogin> Login;
    std::string Refused;  // empty unless refused
};

// $XDG_CONFIG_HOME/rmk40/nut-credentials, else ~/.config/rmk40/nut-credentials.
// One login a line, "user@host[:port] password" (the password is the rest of
// the line); lines starting with # are comments.
std::filesystem::path NutCredentialsFile();

// A user in the name takes RMK40_NUT_PASSWORD, else the file's line for
// that user at that host; a name without user takes the file's first line
// for the host, or logs in as nobody.
NutCredentials FindNutCredentials(const NutAddress& address);

}  // namespace rmk40::cabinet
