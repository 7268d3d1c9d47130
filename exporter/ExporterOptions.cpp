/*
 * Parses the exporter's arguments into options to run with, a help or version request, or a usage
 * error. ParseCommandLine goes from left to right, hands each value to the check for its option
 * and returns at the first request or error, so later arguments are then not looked at. When an
 * option is repeated, the last value counts. The checks look at the text alone: no port is opened
 * and no host is looked up.
 */
#include "exporter/ExporterOptions.h"

#include "cabinet/ComPortName.h"

#include <charconv>
#include <cmath>
#include <optional>

namespace rmk40::exporter {

// Repeats the defaults of ExporterOptions and the limits in ParseInterval, so change them
// together. The header's extern declaration gives this constant external linkage, which a
// namespace-scope const otherwise lacks.
const char* const kUsage
    = "Usage: rmk40-exporter --port PORT [--listen ADDRESS:PORT] [--interval SECONDS]\n"
      "Serves one RMK40 cabinet's readings and alarms to Prometheus at /metrics.\n"
      "  --port PORT        COM1..COM9 (COMn is the device in $RMK40_COMn, else /dev/ttyS(n-1)),\n"
      "                     rfc2217://HOST:PORT or tcp://HOST:PORT?baud=N (a serial device server),\n"
      "                     nut://[USER@]HOST[:PORT]/CABINET (a cabinet that rmk40d holds),\n"
      "                     or a device path such as /dev/ttyUSB0\n"
      "  --listen ADDRESS   address and TCP port to serve on (default 127.0.0.1:9745;\n"
      "                     [::1]:9745 for IPv6, 0.0.0.0:9745 for every interface)\n"
      "  --interval SECONDS time between two polls of the cabinet, 1 to 3600 (default 2)\n"
      "  -h, --help         this text\n"
      "  --version          the program's version\n";

namespace {

// Stores the name before checking it, so the options are only usable after true. COM3 gives port
// index 2 and an empty device path.
bool SetPort(const std::string& name, ExporterOptions& options)
{
    options.portName = name;
    if (const auto index = ComPortIndex(name)) {
        options.portIndex = *index;
        // Drops the path of an earlier --port, which would otherwise remain beside the new index.
        options.devicePath.clear();
        return true;
    }
    // A device path, a serial device server that the library reaches, or a
    // cabinet that rmk40d holds.
    const bool network
        = name.rfind("rfc2217://", 0) == 0 || name.rfind("tcp://", 0) == 0 || name.rfind("nut://", 0) == 0;
    // The empty test comes first because name[0] needs a character. For network names only the
    // prefix is checked here.
    if (name.empty() || (name[0] != '/' && !network))
        return false;
    options.portIndex = 0;
    options.devicePath = name;
    return true;
}

// HOST:PORT with a numeric port; HOST may be an IPv6 address in brackets.
bool ValidListenAddress(const std::string& address)
{
    // The last colon separates the port, so [::1]:9745 splits into [::1] and 9745.
    const auto colon = address.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == address.size())
        return false;
    const std::string host = address.substr(0, colon);
    if (host.front() == '[' && host.back() != ']')
        return false;
    // Refuses an IPv6 address without brackets: in ::1:9745 the host part ::1 still holds colons.
    if (host.find(':') != std::string::npos && host.front() != '[')
        return false;
    int port = -1;
    const char* first = address.data() + colon + 1;
    const char* last = address.data() + address.size();
    const auto [end, error] = std::from_chars(first, last, port);
    // Comparing end with last refuses trailing text such as 9745x; a number too large for int sets
    // the error. Port 0 passes.
    return error == std::errc {} && end == last && port >= 0 && port <= 65535;
}

std::optional<std::chrono::milliseconds> ParseInterval(const std::string& text)
{
    double seconds = 0;
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(text.data(), last, seconds);
    // from_chars also accepts "inf" and "nan". NaN would slip through both range comparisons,
    // since each is false for it, hence isfinite.
    if (error != std::errc {} || end != last || !std::isfinite(seconds) || seconds < 1 || seconds > 3600)
        return std::nullopt;
    // Rounds to whole milliseconds, so 2.5 gives 2500 and a product just below a whole number does
    // not lose one.
    return std::chrono::milliseconds(std::lround(seconds * 1000));
}

}  // namespace

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments)
{
    ExporterOptions options;
    bool portGiven = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        std::string name = arguments[i];
        std::optional<std::string> inlineValue;
        if (const auto equals = name.find('='); name.rfind("--", 0) == 0 && equals != std::string::npos) {
            inlineValue = name.substr(equals + 1);
            name.resize(equals);
        }
        if (name == "-h" || name == "--help")
            return ShowHelp {};
        if (name == "--version")
            return ShowVersion {};
        if (name != "--port" && name != "--listen" && name != "--interval")
            return UsageError {"unknown option '" + arguments[i] + "'"};
        // Guards the arguments[++i] below against reading past the end.
        if (!inlineValue && i + 1 == arguments.size())
            return UsageError {"option '" + name + "' needs a value"};
        // The next argument is taken as the value whatever it looks like: in "--port --listen",
        // SetPort gets "--listen" and refuses it.
        const std::string value = inlineValue ? *inlineValue : arguments[++i];
        if (name == "--port") {
            if (!SetPort(value, options))
                return UsageError {"--port: '" + value + "' is neither COM1..COM9 nor an absolute device path"};
            portGiven = true;
        } else if (name == "--listen") {
            if (!ValidListenAddress(value))
                return UsageError {"--listen: '" + value + "' is not ADDRESS:PORT (e.g. 127.0.0.1:9745)"};
            options.listen = value;
        } else {
            const auto interval = ParseInterval(value);
            if (!interval)
                return UsageError {"--interval: '" + value + "' is not a number of seconds from 1 to 3600"};
            options.interval = *interval;
        }
    }
    if (!portGiven)
        return UsageError {"--port is required"};
    return options;
}

}  // namespace rmk40::exporter
