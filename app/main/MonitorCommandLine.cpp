#include "app/main/MonitorCommandLine.h"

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
constexpr std::string_view kQtReverseOption = "-reverse";

constexpr char kUsage[] = "Usage: rmk40mon [--help] [--version]\n"
                          "\n"
                          "Monitors an RMK40 cabinet monitoring unit on a serial port: choose the\n"
                          "port in the dialog at start. The settings RMK40.INI, the event log\n"
                          "RMK40ERR.LOG and the recording RMK40MES.DBL lie in the current directory.\n"
                          "COMn is the device named by $RMK40_COMn, else /dev/ttyS(n-1).\n"
                          "\n"
                          "  -h, --help     this text\n"
                          "  --version      the program's version\n"
                          "\n"
                          "Qt's -platform, -display, -style, -stylesheet, -qwindowgeometry,\n"
                          "-qwindowtitle, -qwindowicon (each with a value) and -reverse pass to Qt.\n";

MonitorCommandLine Ending(int status, std::string output, std::string error)
{
    return {false, status, std::move(output), std::move(error)};
}

MonitorCommandLine Refusal(const std::string& message)
{
    return Ending(2, {}, "rmk40mon: " + message + " (see rmk40mon --help)\n");
}

bool TakesValue(std::string_view argument)
{
    return std::find(kQtOptionsWithValue.begin(), kQtOptionsWithValue.end(), argument) != kQtOptionsWithValue.end();
}

}  // namespace

MonitorCommandLine ReadMonitorCommandLine(const std::vector<std::string>& arguments)
{
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "-h" || argument == "--help")
            return Ending(0, kUsage, {});
        if (argument == "--version")
            return Ending(0, std::string("rmk40mon ") + kProgramVersion + "\n", {});
        if (argument == kQtReverseOption)
            continue;
        if (TakesValue(argument)) {
            if (++i == arguments.size())
                return Refusal(argument + " needs a value");
            continue;
        }
        if (!argument.empty() && argument[0] == '-')
            return Refusal("unknown option: " + argument);
        return Refusal("unexpected argument: " + argument);
    }
    return {};
}

}  // namespace rmk40
