/*
 * Works through a lookup passed in, so its display and folder decisions do not depend on the real
 * process environment. WorkFolderOf only decides on a path, and EnterWorkFolder then touches the
 * disk. An empty message means the start may go on; main prints any other and ends with status 1.
 */
#include "app/main/StartEnvironment.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace rmk40 {

std::string ProcessEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

std::string MissingDisplayMessage(const MonitorCommandLine& line, const EnvironmentLookup& environment)
{
    // An explicit platform (offscreen, vnc, ...) needs no display variable.
    if (line.displayChosen || !environment("QT_QPA_PLATFORM").empty())
        return {};
    if (!environment("DISPLAY").empty() || !environment("WAYLAND_DISPLAY").empty())
        return {};
    return "rmk40mon needs a graphical display (DISPLAY or WAYLAND_DISPLAY is not set)\n";
}

std::string WorkFolderOf(const MonitorCommandLine& line, const EnvironmentLookup& environment)
{
    if (!line.workFolder.empty())
        return line.workFolder;
    if (!line.desktopStart)
        return {};
    // An unset variable gives an empty path, which is not absolute, so it falls through to HOME
    // just as a relative value does.
    const std::filesystem::path dataHome = environment("XDG_DATA_HOME");
    if (dataHome.is_absolute())
        return (dataHome / "rmk40").string();
    const std::string home = environment("HOME");
    // Without a home the files stay in the current folder, as from a shell.
    return home.empty() ? std::string() : (std::filesystem::path(home) / ".local/share/rmk40").string();
}

std::string EnterWorkFolder(const std::string& folder)
{
    if (folder.empty())
        return {};
    // The error_code overloads report instead of throwing. The folder is entered only after its
    // creation succeeded, so the message tells the first failure.
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (!error)
        std::filesystem::current_path(folder, error);
    if (!error)
        return {};
    return "rmk40mon: cannot keep RMK40.INI and the logs in " + folder + ": " + error.message() + "\n";
}

}  // namespace rmk40
