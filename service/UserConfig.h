#pragma once
// The NUT users of the configuration file: what each may do beyond reading.
//
//   [user.board]
//   password = "$y$j9T$..."        # a crypt(3) hash: rmk40d --hash-password
//   actions = ["SET"]              # SET VAR on the cabinets
//   instcmds = ["all"]             # or a list of the commands it may run
//   upsmon = "primary"             # or "secondary": LOGIN (and PRIMARY)
//
// or `users = "/etc/rmk40/rmk40d-users.toml"` at the top, naming a file of
// such tables (relative to the configuration file's folder). A file that
// holds password hashes must be readable by its owner only.

#include <toml++/toml.h>

#include <optional>
#include <string>
#include <vector>

namespace rmk40::service {

enum class UpsmonRole { None, Secondary, Primary };

struct NutUser {
    std::string name;
    std::string passwordHash;
    bool maySet = false;
    bool allCommands = false;
    std::vector<std::string> commands;
    UpsmonRole upsmon = UpsmonRole::None;

    bool mayRun(const std::string& command) const;
    bool operator==(const NutUser&) const = default;
};

// Reads the root's "user" tables and the file its "users" key names into
// `users` (by name); the problem as "FILE:LINE: KEY: what is wrong".
std::optional<std::string> ReadUsers(const toml::table& root, const std::string& source, std::vector<NutUser>& users);

// Why a file holding password hashes may not be used: readable by group or
// others; nullopt when it is private.
std::optional<std::string> PasswordFileProblem(const std::string& path);

}  // namespace rmk40::service
