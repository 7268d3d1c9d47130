/*
 * Reads the arguments once from left to right into a result that the caller acts on; nothing is
 * printed and nothing exits here. Help, version and refusals return at once through Ending, so the
 * first of them decides: "--help --bogus" gives the help, "--bogus --help" a refusal. The list
 * must not contain the program's name, which would be refused as an unexpected argument.
 */
#include "app/main/MonitorCommandLine.h"

#include "cabinet/ComPortName.h"

#include "ProgramVersion.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace rmk40 {

namespace {

// Qt's display options that QApplication takes out of the arguments itself.
constexpr std::array<std::string_view, 7> kQtOptionsWithValue
    = {"-platform", "-display", "-style", "-stylesheet", "-qwindowgeometry", "-qwindowtitle", "-qwindowicon"};
// Kept apart from the list above because it takes no value; there it would swallow the next
// argument.
constexpr std::string_view kQtReverseOption = "-reverse";

// Written by hand: a new option, or another port range, has to be changed here as well as in the
// parser.
constexpr char kUsage[] = "Usage: rmk40mon [--port COMn] [--workdir DIR | --desktop] [--help] [--version]\n"
                          "\n"
                          "Monitors an RMK40 cabinet monitoring unit on a serial port: choose the\n"
                          "port in the dialog at start, or name it with --port. The settings\n"
                          "RMK40.INI, the event log RMK40ERR.LOG and the recording RMK40MES.DBL lie\n"
                          "in the current directory unless --workdir or --desktop says otherwise.\n"
                          "COMn is the device named by $RMK40_COMn, else /dev/ttyS(n-1).\n"
                          "\n"
                          "  --port COMn    watch the cabinet on COMn (COM1 to COM9) without the port\n"
                          "                 dialog; while it does not answer the monitor keeps trying\n"
                          "  --workdir DIR  keep the files in DIR (created when missing)\n"
                          "  --desktop      as the desktop's menu starts it: keep the files in\n"
                          "                 $XDG_DATA_HOME/rmk40 (~/.local/share/rmk40)\n"
                          "  -h, --help     this text\n"
                          "  --version      the program's version\n"
                          "\n"
                          "Qt's -platform, -display, -style, -stylesheet, -qwindowgeometry,\n"
                          "-qwindowtitle, -qwindowicon (each with a value) and -reverse pass to Qt.\n"
                          "Without -platform or -display the monitor needs $DISPLAY or\n"
                          "$WAYLAND_DISPLAY (or $QT_QPA_PLATFORM).\n";

// Starts from a fresh result, so options read before the ending argument are dropped.
MonitorCommandLine Ending(int status, std::string output, std::string error)
{
    MonitorCommandLine line;
    line.startProgram = false;
    line.exitStatus = status;
    line.output = std::move(output);
    line.error = std::move(error);
    return line;
}

MonitorCommandLine Refusal(const std::string& message)
{
    return Ending(2, {}, "rmk40mon: " + message + " (see rmk40mon --help)\n");
}

bool TakesValue(std::string_view argument)
{
    // Compares the whole argument, so a joined form such as "-style=x" does not match and ends as
    // an unknown option.
    return std::find(kQtOptionsWithValue.begin(), kQtOptionsWithValue.end(), argument) != kQtOptionsWithValue.end();
}

}  // namespace

MonitorCommandLine ReadMonitorCommandLine(const std::vector<std::string>& arguments)
{
    MonitorCommandLine line;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "-h" || argument == "--help")
            return Ending(0, kUsage, {});
        if (argument == "--version")
            return Ending(0, std::string("rmk40mon ") + kProgramVersion + "\n", {});
        if (argument == kQtReverseOption)
            continue;
        if (argument == "--desktop") {
            line.desktopStart = true;
            continue;
        }
        if (TakesValue(argument) || argument == "--port" || argument == "--workdir") {
            // Moves on to the value before testing: with "--port" last of three arguments, i
            // becomes 3, equals the size and is refused before arguments[3] is read. Otherwise the
            // next argument is the value whatever it looks like, so "--workdir --desktop" names a
            // folder "--desktop".
            if (++i == arguments.size())
                return Refusal(argument + " needs a value");
            const std::string& value = arguments[i];
            if (argument == "--port") {
                line.portIndex = ComPortIndex(value);
                // Tests whether there is an index, not its value: COM1 has index 0 and is valid.
                if (!line.portIndex)
                    return Refusal("--port " + value + " is not COM1 to COM9");
            } else if (argument == "--workdir") {
                // An empty workFolder is also what the result holds without the option, so an
                // empty value could not be told apart from none.
                if (value.empty())
                    return Refusal("--workdir needs a folder");
                line.workFolder = value;
            } else if (argument == "-platform" || argument == "-display") {
                // Only the fact is noted here; the value itself is left to Qt.
                line.displayChosen = true;
            }
            continue;
        }
        // A lone "-" counts as an unknown option, an empty argument as an unexpected one.
        if (!argument.empty() && argument[0] == '-')
            return Refusal("unknown option: " + argument);
        return Refusal("unexpected argument: " + argument);
    }
    // Without arguments this is the default result: start, with the port still open. Of a repeated
    // option the last value holds.
    return line;
}

}  // namespace rmk40
