/*
 * Turns the program's arguments into a SimOptions and builds the help text. parseSimOptions()
 * walks the list once from left to right over a result that starts with the defaults, so an option
 * left out keeps its default and a repeated one takes its last value. The first argument it cannot
 * accept ends the walk with a message in `error` and no result. Speeds, delays and identity texts
 * are checked here, while paths and the command to send are passed on as given.
 */
#include "sim/SimOptions.h"

#include "sim/Cabinet.h"
#include "sim/ControlCommand.h"

#include <charconv>

namespace rmk40sim {

namespace {

// The whole text must be one decimal number. "2400x" is refused because from_chars() stops at the
// x, short of the end; an empty text, a leading blank or plus sign and a number too large for int
// are refused too, while "-5" passes and is left to the caller's range check.
std::optional<int> toInt(const std::string& text)
{
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// The identity text an option sets, or nullptr for any other option.
std::optional<std::string>* IdentityText(PtyServerOptions& server, const std::string& option)
{
    if (option == "--manufacturer")
        return &server.manufacturer;
    if (option == "--model")
        return &server.model;
    if (option == "--serial")
        return &server.serial;
    return nullptr;
}

}  // namespace

std::optional<SimOptions> parseSimOptions(const std::vector<std::string>& args, std::string& error)
{
    SimOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Moves i on to the value, so the loop's own ++i then steps past it. The next argument is
        // taken whatever it looks like: "--link --no-drift" makes "--no-drift" the path.
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= args.size())
                return std::nullopt;
            return args[++i];
        };
        // Help and version only set a flag; a bad argument after them still fails the parse.
        if (arg == "-h" || arg == "--help") {
            options.help = true;
        } else if (arg == "--version") {
            options.version = true;
        } else if (arg == "--no-drift") {
            options.server.drift = false;
        } else if (arg == "--baud" || arg == "--delay" || arg == "--firmware" || arg == "--link" || arg == "--control"
                   || arg == "--send" || IdentityText(options.server, arg)) {
            const auto text = value();
            if (!text) {
                // arg still names the option, as the reference was bound before value() moved i.
                error = arg + " needs a value";
                return std::nullopt;
            }
            if (arg == "--baud") {
                const auto baud = toInt(*text);
                if (!baud || !isSupportedBaud(*baud)) {
                    error = "--baud takes 2400, 4800, 9600 or 19200";
                    return std::nullopt;
                }
                options.server.baud = *baud;
            } else if (arg == "--delay") {
                const auto ms = toInt(*text);
                if (!ms || *ms < 0 || *ms > 60'000) {
                    error = "--delay takes milliseconds from 0 to 60000";
                    return std::nullopt;
                }
                options.server.answerDelayMs = *ms;
            } else if (arg == "--firmware" || IdentityText(options.server, arg)) {
                if (text->empty() || text->size() > Cabinet::kMaxNameLength) {
                    error = arg + " takes a text of 1 to " + std::to_string(Cabinet::kMaxNameLength) + " characters";
                    return std::nullopt;
                }
                // The firmware is a plain string, while the others are optionals reached by
                // pointer; the branch condition ensures that this pointer is not null.
                if (arg == "--firmware")
                    options.server.firmware = *text;
                else
                    *IdentityText(options.server, arg) = *text;
            } else if (arg == "--link") {
                options.server.linkPath = *text;
            } else if (arg == "--control") {
                options.controlPath = *text;
            } else {
                // Only --send is left of the options the outer condition let in.
                options.send = *text;
            }
        } else {
            error = "unknown option: " + arg;
            return std::nullopt;
        }
    }
    // Checked after the loop because the two options may come in either order.
    if (options.send && options.controlPath.empty()) {
        error = "--send needs --control PATH";
        return std::nullopt;
    }
    return options;
}

std::string simUsage()
{
    // The literals are joined by the compiler into one, to which the control commands' own help
    // text is added.
    return "Usage: rmk40sim [--baud 2400|4800|9600|19200] [--firmware VERSION] [--delay MS]\n"
           "                [--serial TEXT] [--manufacturer TEXT] [--model TEXT]\n"
           "                [--link PATH] [--control PATH] [--no-drift]\n"
           "       rmk40sim --control PATH --send COMMAND\n"
           "\n"
           "Simulates an RMK40 cabinet monitoring unit on a pseudo-terminal. The first\n"
           "line on standard output is the terminal's device path; point the host at it\n"
           "(for example RMK40_COM1=<path>).\n"
           "\n"
           "  --baud N          device line speed at start (default 2400)\n"
           "  --firmware TEXT   firmware version (default 2.1; 1.0 makes the host use 4800)\n"
           "  --serial TEXT     serial number (default RMK40-0815-4711)\n"
           "  --manufacturer TEXT, --model TEXT\n"
           "                    the other identity texts (default Talvorn, RMK40)\n"
           "  --delay MS        answer delay in milliseconds (default 0)\n"
           "  --link PATH       symbolic link at PATH to the terminal (a stale link is replaced)\n"
           "  --control PATH    also take control commands on a Unix-domain socket at PATH\n"
           "  --send COMMAND    client mode: send COMMAND to the simulator at --control PATH,\n"
           "                    print its answer; exit status 1 when it answers ERROR,\n"
           "                    2 when it cannot be reached\n"
           "  --no-drift        keep measurements steady\n"
           "  -h, --help        this text\n"
           "  --version         the program's version\n"
           "\n"
           "Control commands are read one per line from standard input and from the control\n"
           "socket; \"quit\" ends the simulator.\n"
           "\n"
        + controlCommandHelp();
}

}  // namespace rmk40sim
