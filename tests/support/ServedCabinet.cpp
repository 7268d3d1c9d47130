#include "tests/support/ServedCabinet.h"

#include "cabinet/NutConnection.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/LocalHttp.h"
#include "tests/support/WaitFor.h"

#include <crypt.h>

#include <fstream>
#include <variant>

namespace rmk40::test {

namespace fs = std::filesystem;

ServedCabinet::ServedCabinet(std::string program, std::string devicePath, std::string extraConfig)
    : nutPort(FreePort()), httpPort(FreePort()), program_(std::move(program))
{
    char pattern[] = "/tmp/rmk40d-served-XXXXXX";
    dir_ = ::mkdtemp(pattern);
    std::ofstream(dir_ / "rmk40d.toml") << "[nut]\nlisten = \"127.0.0.1:" << nutPort << "\"\n"
                                        << "[http]\nlisten = \"127.0.0.1:" << httpPort << "\"\n"
                                        << "[cabinet." << kCabinet << "]\nport = \"" << devicePath << "\"\n"
                                        << "description = \"Schrank 1\"\ninterval = 1\n"
                                        << extraConfig;
    fs::permissions(dir_ / "rmk40d.toml", fs::perms::owner_read | fs::perms::owner_write);
}

// yescrypt, as rmk40d --hash-password makes it.
std::string ServedCabinet::UserTable(const std::string& name, const std::string& password, const std::string& rights)
{
    const char* setting = ::crypt_gensalt("$y$", 0, nullptr, 0);
    const char* hash = setting ? ::crypt(password.c_str(), setting) : nullptr;
    return "[user." + name + "]\npassword = \"" + (hash ? hash : "") + "\"\n" + rights;
}

ServedCabinet::~ServedCabinet()
{
    Stop();
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
}

bool ServedCabinet::Start()
{
    process_ = std::make_unique<ChildProgram>();
    if (!process_->Start({program_, "--config", (dir_ / "rmk40d.toml").string()}, LogTo(dir_ / "rmk40d.log")))
        return false;
    const cabinet::NutAddress address = std::get<cabinet::NutAddress>(cabinet::ParseNutPort(Port()));
    return WaitFor([&] {
        cabinet::NutConnection connection;
        return connection.Connect(address) && connection.List().has_value();
    });
}

void ServedCabinet::Stop()
{
    if (process_)
        process_->Stop();
    process_.reset();
}

std::string ServedCabinet::Log() const
{
    std::ifstream in(dir_ / "rmk40d.log");
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string ServedCabinet::Port(const std::string& user, const std::string& cabinet) const
{
    return "nut://" + (user.empty() ? "" : user + "@") + "127.0.0.1:" + std::to_string(nutPort) + "/" + cabinet;
}

}  // namespace rmk40::test
