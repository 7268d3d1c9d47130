/*
 * Turns the arguments of rmk40ctl into options or one error sentence, and supplies the help and
 * version texts. ParseCommandLine walks the arguments once from left to right, checks values with
 * the small helpers above it and stops at the first argument it can't accept. Rules that depend on
 * several options together are checked after the walk, so the order of the options doesn't matter
 * to them. Nothing is printed or opened here.
 */
#include "tools/ctl/CtlOptions.h"

#include "ProgramVersion.h"
#include "cabinet/ComPortName.h"

#include <charconv>

namespace rmk40::ctl {

namespace {

// A whole number within [low, high], or false.
bool NumberIn(std::string_view text, int low, int high, int& value)
{
    int parsed = 0;
    // from_chars skips no spaces and takes no plus sign. Since it stops at the first character
    // that doesn't fit, the end must be compared too: "5x" parses as 5 but is refused. Empty text
    // and numbers too large for int come back as an error.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (error != std::errc() || end != text.data() + text.size() || parsed < low || parsed > high)
        return false;
    // Written only on success, so a refused text leaves the caller's value as it was.
    value = parsed;
    return true;
}

std::string Quoted(std::string_view text)
{
    return "'" + std::string(text) + "'";
}

// The port names the library takes, and cabinets that rmk40d holds; the
// library and the NUT client judge the rest of an address.
bool PortName(std::string_view name)
{
    return name.starts_with("/") || name.starts_with("rfc2217://") || name.starts_with("tcp://")
        || name.starts_with("nut://") || ComPortIndex(name).has_value();
}

// The middle of the error sentence, hence the leading space: "--com 12" gives "option '--com'
// takes 1 to 9, not '12'". The last return serves --count; a new option with a value needs its own
// case.
std::string ArgumentRule(std::string_view option)
{
    if (option == "--com")
        return " takes 1 to 9";
    if (option == "--port")
        return " takes COM1..COM9, a device path, rfc2217://HOST:PORT, tcp://HOST:PORT?baud=N or "
               "nut://[USER@]HOST[:PORT]/CABINET";
    return " takes a count of 0 or more";
}

}  // namespace

// A refusal sets Error and may leave Options partly filled, so look at Error first. A repeated
// option overrides the earlier one, and --com and --port share one field: "--com 2 --port COM3"
// reads COM3.
ParsedCommandLine ParseCommandLine(const std::vector<std::string_view>& arguments)
{
    ParsedCommandLine parsed;
    CtlOptions& o = parsed.Options;
    std::size_t i = 0;
    // Recognised only as the first argument; in "--json check" the word ends up as an unknown
    // command.
    if (!arguments.empty() && arguments[0] == "check") {
        o.What = Mode::Check;
        ++i;
    }
    // The check reads once and prints its own line: the reading options do
    // not go with it.
    std::string_view readingOption;
    bool countGiven = false;
    for (; i < arguments.size(); ++i) {
        const std::string_view a = arguments[i];
        // Returns at once, skipping later arguments and the closing rules: "check --json --help"
        // shows the help. A bad argument before it still wins.
        if (a == "--help" || a == "-h") {
            o.What = Mode::Help;
            return parsed;
        }
        if (a == "--version") {
            o.What = Mode::Version;
            return parsed;
        }
        const bool portOption = a == "--com" || a == "--port";
        if (portOption || a == "--count") {
            if (i + 1 == arguments.size()) {
                parsed.Error = "option " + Quoted(a) + " needs a value";
                return parsed;
            }
            // The next argument is taken as the value whatever it looks like, so "--count --watch"
            // is refused as a bad count.
            const std::string_view value = arguments[++i];
            int com = 0;
            if (a == "--com" && NumberIn(value, 1, 9, com)) {
                o.Port = "COM" + std::to_string(com);
            } else if (a == "--port" && PortName(value)) {
                o.Port = value;
            } else if (a == "--count" && NumberIn(value, 0, 1'000'000'000, o.Count)) {
                countGiven = true;
            } else {
                parsed.Error = "option " + Quoted(a) + ArgumentRule(a) + ", not " + Quoted(value);
                return parsed;
            }
        } else if (a == "--json") {
            o.Json = true;
        } else if (a == "--watch") {
            o.Watch = true;
        } else if (a.starts_with("-")) {
            // Reached only after the known options have been tried; a lone "-" lands here too.
            parsed.Error = "unknown option " + Quoted(a);
            return parsed;
        } else {
            parsed.Error = "unknown command " + Quoted(a);
            return parsed;
        }
        // Keeps the first such option for the message; the port options are left out because check
        // accepts them.
        if (!portOption && readingOption.empty())
            readingOption = a;
    }
    // Tested before the count rule, so "check --count 5" is told that --count does not go with
    // check, not that it lacks --watch.
    if (o.What == Mode::Check && !readingOption.empty())
        parsed.Error = "option " + Quoted(readingOption) + " does not go with check";
    // A count without --watch would read once all the same: say so rather
    // than leave the user thinking K readings were taken.
    else if (countGiven && !o.Watch)
        parsed.Error = "option '--count' goes only with --watch";
    return parsed;
}

std::string UsageText()
{
    // Adjacent literals join into one string across the #ifdef, so neither branch may end the
    // statement.
    return "Usage: rmk40ctl [--com N | --port NAME] [--json] [--watch [--count K]]\n"
           "       rmk40ctl check [--com N | --port NAME]\n"
           "       rmk40ctl --help | --version\n"
           "\n"
           "Reads the RMK40 on the port: identity, readings, thresholds, outputs,\n"
           "input names and alarm status.\n"
           "\n"
#ifdef _WIN32
           "  --com N      serial port COMN (1..9, default 1)\n"
           "  --port NAME  the port by name: COM1..COM9, a device name such as\n"
           "               \\\\.\\COM12, or a serial device server as\n"
           "               rfc2217://HOST:PORT or tcp://HOST:PORT?baud=N\n"
#else
           "  --com N      serial port COMN (1..9, default 1); COMN is the device in\n"
           "               $RMK40_COMN, else /dev/ttyS(N-1)\n"
           "  --port NAME  the port by name: COM1..COM9, a device path such as\n"
           "               /dev/ttyUSB0, or a serial device server as\n"
           "               rfc2217://HOST:PORT or tcp://HOST:PORT?baud=N, or a cabinet\n"
           "               that rmk40d holds as nut://[USER@]HOST[:PORT]/CABINET (the\n"
           "               password from $RMK40_NUT_PASSWORD or\n"
           "               ~/.config/rmk40/nut-credentials)\n"
#endif
           "  --json       one JSON object per reading, null for what did not answer\n"
           "  --watch      read again every 2 s until interrupted; a device that stops\n"
           "               answering is initialised again as the monitor does\n"
           "  --count K    with --watch (only): stop after K readings\n"
           "  -h, --help   this text\n"
           "  --version    the program's version\n"
           "\n"
           "check: one monitoring-plugin line with performance data; exit status\n"
           "0 OK, 1 WARNING (a value at its alarm threshold without the device's alarm),\n"
           "2 CRITICAL (an alarm is active), 3 UNKNOWN (no answer, port not opened,\n"
           "bad command line).\n"
           "\n"
           "Exit status otherwise: 0 the device answered (with --watch: the last\n"
           "reading), 1 it did not or the port did not open, 2 a bad command line.\n";
}

std::string VersionText()
{
    return std::string("rmk40ctl ") + kProgramVersion + "\n";
}

}  // namespace rmk40::ctl
