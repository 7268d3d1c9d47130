#pragma once
// rmk40d's command line.

#include "daemon/CommandLineAnswer.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace rmk40::service {

struct DaemonOptions {
    std::string configPath;
    bool checkOnly = false;
    // Override the file's listen addresses.
    std::optional<std::string> nutListen, httpListen;
};

using daemon::ShowHelp;
using daemon::ShowVersion;
using daemon::UsageError;
// Reads a password (service/PasswordInput.h) and prints its hash for the
// configuration's users.
struct HashPasswordRequest { };

using ParsedCommandLine = std::variant<DaemonOptions, ShowHelp, ShowVersion, HashPasswordRequest, UsageError>;

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments);

extern const char* const kUsage;

}  // namespace rmk40::service
