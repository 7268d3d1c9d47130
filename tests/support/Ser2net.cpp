#include "tests/support/Ser2net.h"

#include "ChildProcess.h"
#include "LocalHttp.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace rmk40::test {

namespace fs = std::filesystem;

namespace {

// Whether something listens on the TCP port of 127.0.0.1 (without a
// connection, which the server would count as a client).
bool Listening(int port)
{
    char hex[8];
    std::snprintf(hex, sizeof hex, ":%04X", port);
    std::ifstream table("/proc/net/tcp");
    for (std::string line; std::getline(table, line);) {
        std::istringstream fields(line);
        std::string slot, local, remote, state;
        fields >> slot >> local >> remote >> state;
        if (state == "0A" && local.size() > 5 && local.substr(local.size() - 5) == hex)
            return true;
    }
    return false;
}

}  // namespace

const char* Ser2netProgram()
{
    const char* named = std::getenv("RMK40_TEST_SER2NET");
    return named && *named ? named : "/usr/sbin/ser2net";
}

bool Ser2netInstalled()
{
    return ::access(Ser2netProgram(), X_OK) == 0;
}

Ser2net::Ser2net(const std::string& device) : telnetPort(FreePort()), rawPort(FreePort())
{
    char pattern[] = "/tmp/rmk40-ser2net-XXXXXX";
    dir_ = ::mkdtemp(pattern);
    // The Telnet accepter as the README recommends it (no Nagle delay); the
    // raw one as ser2net has it by default, which the library copes with by
    // acknowledging at once.
    std::ofstream(dir_ / "ser2net.yaml") << "connection: &telnet\n"
                                         << "  accepter: telnet(rfc2217),tcp(nodelay),127.0.0.1," << telnetPort << "\n"
                                         << "  connector: serialdev," << device << ",2400n81,local\n"
                                         << "  options:\n    kickolduser: false\n    chardelay: false\n"
                                         << "connection: &raw\n"
                                         << "  accepter: tcp,127.0.0.1," << rawPort << "\n"
                                         << "  connector: serialdev," << device << ",9600n81,local\n"
                                         << "  options:\n    kickolduser: false\n    chardelay: false\n";
}

Ser2net::~Ser2net()
{
    stop();
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
}

bool Ser2net::start()
{
    process_ = std::make_unique<ChildProcess>();
    return process_->start({Ser2netProgram(), "-n", "-u", "-c", (dir_ / "ser2net.yaml").string(), "-P",
                            (dir_ / "ser2net.pid").string()},
                           (dir_ / "ser2net.log").string())
        && WaitFor([this] { return Listening(telnetPort) && Listening(rawPort); });
}

void Ser2net::stop()
{
    if (process_)
        process_->stop();
    process_.reset();
}

void Ser2net::kill()
{
    if (process_)
        ::kill(process_->pid(), SIGKILL);
    stop();
}

std::string Ser2net::log() const
{
    return process_ ? process_->log() : "";
}

std::string Ser2net::Rfc2217() const
{
    return "rfc2217://127.0.0.1:" + std::to_string(telnetPort);
}

std::string Ser2net::Raw() const
{
    return "tcp://127.0.0.1:" + std::to_string(rawPort) + "?baud=9600";
}

}  // namespace rmk40::test
