/*
 * Turns the arguments into exactly one alternative of ParsedCommandLine: the options to run with,
 * a request that replaces the run, or a usage error. Arguments are read from left to right and the
 * first that decides the answer ends the reading, so a --help after an unknown option is not
 * reached. The listen addresses are checked here but kept as the text given, and stay unset when
 * absent, which tells them apart from an override.
 */
#include "service/DaemonOptions.h"

#include "http/ListenAddress.h"
#include "service/DaemonConfig.h"

namespace rmk40::service {

using http::ListenAddress;
using http::ParseListenAddress;

const char* const kUsage = "Usage: rmk40d [--config FILE] [--check-config] [--nut-listen ADDR:PORT]\n"
                           "              [--http-listen ADDR:PORT]\n"
                           "       rmk40d --hash-password\n"
                           "Watches the RMK40 cabinets of the configuration file and serves them in the\n"
                           "NUT network protocol and to Prometheus.\n\n"
                           "  --config FILE          the configuration (default /etc/rmk40/rmk40d.toml)\n"
                           "  --check-config         check the configuration and exit\n"
                           "  --nut-listen ADDR:PORT the NUT protocol's address instead of the file's\n"
                           "  --http-listen ADDR:PORT the HTTP address instead of the file's\n"
                           "  --hash-password        print a password's hash for a [user.NAME] table:\n"
                           "                         asked for on a terminal, else the first line\n"
                           "                         of standard input\n"
                           "  --help, --version\n";

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments)
{
    DaemonOptions options;
    options.configPath = kDefaultConfigPath;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--help" || argument == "-h")
            return ShowHelp {};
        if (argument == "--version")
            return ShowVersion {};
        if (argument == "--hash-password")
            return HashPasswordRequest {};
        if (argument == "--check-config") {
            options.checkOnly = true;
            continue;
        }
        const bool takesValue = argument == "--config" || argument == "--nut-listen" || argument == "--http-listen";
        if (!takesValue)
            return UsageError {"unknown option '" + argument + "'"};
        // Checked before the index moves on, so that reading the value stays inside the list.
        if (i + 1 == arguments.size())
            return UsageError {argument + " needs a value"};
        // The next argument is taken whatever it looks like: "--config --help" makes "--help" the
        // path. Moving i here keeps the loop from reading the value as an option.
        const std::string& value = arguments[++i];
        if (argument == "--config") {
            options.configPath = value;
            continue;
        }
        const auto parsed = ParseListenAddress(value);
        // A string in the result is the reason for the failure. On success only the text is kept
        // and the parsed address is dropped.
        if (const auto* wrong = std::get_if<std::string>(&parsed))
            return UsageError {argument + " '" + value + "': " + *wrong};
        (argument == "--nut-listen" ? options.nutListen : options.httpListen) = value;
    }
    return options;
}

}  // namespace rmk40::service
