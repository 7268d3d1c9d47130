#pragma once
// rmk40d's command line.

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

struct ShowHelp { };
struct ShowVersion { };
// Reads a password from standard input and prints its hash for the
// configuration's users.
struct HashPasswordRequest { };
struct UsageError {
    std::string message;
};

using ParsedCommandLine = std::variant<DaemonOptions, ShowHelp, ShowVersion, HashPasswordRequest, UsageError>;

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments);

extern const char* const kUsage;

}  // namespace rmk40::service
