/*
 * Composes rmk40d's configuration from pieces of text and runs the daemon on it as a child
 * process. The two ports are chosen at construction, so addresses are known before anything runs.
 * WriteConfig has to come before Launch, which only passes the file's path on; the static table
 * builders supply the text for its `tables`.
 */
#include "tests/support/ServedDaemon.h"

#include "tests/support/LocalHttp.h"

namespace rmk40::test {

namespace fs = std::filesystem;

ServedDaemon::ServedDaemon(std::string program)
    : nutPort(FreePort()), httpPort(FreePort()), program_(std::move(program))
{
}

ServedDaemon::~ServedDaemon()
{
    Stop();
}

void ServedDaemon::WriteConfig(const std::string& tables, const std::string& topLevel,
                               const std::string& nutLines) const
{
    // What the daemon keeps across restarts stays in the test's folder, never
    // in the machine's state directory, where tests would see each other's.
    const std::string state = topLevel.find("state_directory") == std::string::npos
        ? "state_directory = \"" + (Folder() / "state").string() + "\"\n"
        : "";
    // A key belongs to the table heading above it, so the top-level keys must come first and
    // nutLines directly after the [nut] listen line.
    WriteBytes(ConfigFile().string(),
               state + topLevel + "[nut]\nlisten = \"" + NutAddress() + "\"\n" + nutLines
                   + "[http]\nlisten = \"127.0.0.1:" + std::to_string(httpPort) + "\"\n" + tables);
    fs::permissions(ConfigFile(), fs::perms::owner_read | fs::perms::owner_write);
}

// The description's line is left out when it is empty.
std::string ServedDaemon::CabinetTable(const std::string& name, const std::string& port, const std::string& description)
{
    return "[cabinet." + name + "]\nport = \"" + port + "\"\n"
        + (description.empty() ? "" : "description = \"" + description + "\"\n") + "interval = 1\n";
}

// The rights follow as they are, so they must be whole lines ending in a newline.
std::string ServedDaemon::UserTable(const std::string& name, const std::string& hash, const std::string& rights)
{
    return "[user." + name + "]\npassword = \"" + hash + "\"\n" + rights;
}

// Does not wait for the daemon's ports; a caller that wants to connect has to do that itself.
bool ServedDaemon::Launch(const std::vector<std::string>& environment)
{
    ChildOptions options = LogTo(Folder() / "rmk40d.log");
    options.set = environment;
    return process_.Start({program_, "--config", ConfigFile().string()}, options);
}

void ServedDaemon::Stop()
{
    process_.Stop();
}

std::string ServedDaemon::Log() const
{
    return ReadBytesIfAny((Folder() / "rmk40d.log").string());
}

std::string ServedDaemon::NutAddress() const
{
    return "127.0.0.1:" + std::to_string(nutPort);
}

}  // namespace rmk40::test
