/*
 * Runs a ServedDaemon with one cabinet: the constructor writes the configuration, and Start()
 * launches the daemon, then polls it as a NUT client until a listing succeeds. The text from
 * UserTable() is meant for the constructor's extraConfig.
 */
#include "tests/support/ServedCabinet.h"

#include "cabinet/NutConnection.h"
#include "tests/support/WaitFor.h"

#include <crypt.h>

#include <variant>

namespace rmk40::test {

ServedCabinet::ServedCabinet(std::string program, std::string devicePath, std::string extraConfig)
    : daemon_(std::move(program))
{
    daemon_.WriteConfig(ServedDaemon::CabinetTable(kCabinet, devicePath, "Schrank 1") + extraConfig);
}

// yescrypt, as rmk40d --hash-password makes it.
std::string ServedCabinet::UserTable(const std::string& name, const std::string& password, const std::string& rights)
{
    // With no random bytes passed in, the library draws the salt itself, so the same password
    // hashes differently on each call.
    const char* setting = ::crypt_gensalt("$y$", 0, nullptr, 0);
    const char* hash = setting ? ::crypt(password.c_str(), setting) : nullptr;
    return ServedDaemon::UserTable(name, hash ? hash : "", rights);
}

bool ServedCabinet::Start()
{
    if (!daemon_.Launch())
        return false;
    const cabinet::NutAddress address = std::get<cabinet::NutAddress>(cabinet::ParseNutPort(Port()));
    return WaitFor([&] {
        // A new connection for each try, so nothing carries over from a failed one.
        cabinet::NutConnection connection;
        return connection.Connect(address) && connection.List().has_value();
    });
}

std::string ServedCabinet::Port(const std::string& user, const std::string& cabinet) const
{
    return "nut://" + (user.empty() ? "" : user + "@") + daemon_.NutAddress() + "/" + cabinet;
}

}  // namespace rmk40::test
