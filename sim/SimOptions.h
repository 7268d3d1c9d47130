#pragma once
// Command line of the rmk40sim program.

#include "sim/PtyServer.h"

#include <optional>
#include <string>
#include <vector>

namespace rmk40sim {

struct SimOptions {
    PtyServerOptions server;
    std::string controlPath;          ///< --control PATH
    std::optional<std::string> send;  ///< --send COMMAND (client mode)
    bool help = false;
    bool version = false;
};

/// Parses the arguments after the program name. Returns nothing and sets
/// `error` for an unknown option or a bad value.
std::optional<SimOptions> parseSimOptions(const std::vector<std::string>& args, std::string& error);

/// Text of --help.
std::string simUsage();

}  // namespace rmk40sim
