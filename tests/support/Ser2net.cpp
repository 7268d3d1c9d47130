/*
 * Writes a configuration for a set of serial lines into a scratch folder and runs ser2net on it as
 * a child process. Ports and file are settled in the constructor, so addresses can be asked for
 * before start(), which launches the program and waits until each port shows up as listening in
 * the kernel's table. Lines and ports are parallel lists: index i means the same line in both, and
 * in the configuration's text.
 */
#include "tests/support/Ser2net.h"

#include "tests/support/LocalHttp.h"
#include "tests/support/WaitFor.h"

#include <algorithm>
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
    // A variable that is set but empty counts as not set.
    return named && *named ? named : "/usr/sbin/ser2net";
}

bool Ser2netInstalled()
{
    return ::access(Ser2netProgram(), X_OK) == 0;
}

std::string Ser2netConfiguration(const std::vector<Ser2netLine>& lines, const std::vector<int>& ports)
{
    std::ostringstream text;
    for (std::size_t i = 0; i < lines.size() && i < ports.size(); ++i) {
        const Ser2netLine& line = lines[i];
        const bool telnet = line.accepter == Ser2netLine::Accepter::Rfc2217;
        text << "connection: &line" << i << "\n"
             << "  accepter: " << (telnet ? "telnet(rfc2217)," : "") << (line.nodelay ? "tcp(nodelay)" : "tcp")
             << ",127.0.0.1," << ports[i] << "\n"
             << "  connector: serialdev," << line.device << "," << line.baud << "n81,local\n"
             << "  options:\n    kickolduser: false\n"
             << (line.chardelay ? "" : "    chardelay: false\n");
    }
    return text.str();
}

Ser2net::Ser2net(const std::string& device)
    : Ser2net(std::vector<Ser2netLine> {{Ser2netLine::Accepter::Rfc2217, device, 2400, true},
                                        {Ser2netLine::Accepter::Raw, device, 9600, false}})
{
}

Ser2net::Ser2net(std::vector<Ser2netLine> lines) : lines_(std::move(lines))
{
    // FreePort may give a port again that it gave before: with hundreds of
    // lines two of them would share one.
    while (ports_.size() < lines_.size())
        if (const int port = FreePort(); std::find(ports_.begin(), ports_.end(), port) == ports_.end())
            ports_.push_back(port);
    // An array, not a pointer to a literal, because mkdtemp writes the folder's real name over the
    // X's.
    char pattern[] = "/tmp/rmk40-ser2net-XXXXXX";
    dir_ = ::mkdtemp(pattern);
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // start() can run.
    std::ofstream(dir_ / "ser2net.yaml") << Ser2netConfiguration(lines_, ports_);
}

Ser2net::~Ser2net()
{
    // The program goes first, since its log and pid file are in the folder. The error code keeps
    // remove_all from throwing out of the destructor.
    stop();
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
}

bool Ser2net::start()
{
    ChildOptions options;
    options.log = dir_ / "ser2net.log";
    return process_.Start({Ser2netProgram(), "-n", "-u", "-c", (dir_ / "ser2net.yaml").string(), "-P",
                           (dir_ / "ser2net.pid").string()},
                          options)
        && WaitFor([this] { return std::all_of(ports_.begin(), ports_.end(), Listening); });
}

void Ser2net::stop()
{
    process_.Stop();
}

void Ser2net::kill()
{
    process_.Kill();
}

std::string Ser2net::log() const
{
    return process_.Log();
}

std::string Ser2net::Address(std::size_t line) const
{
    const std::string host = "127.0.0.1:" + std::to_string(ports_.at(line));
    if (lines_.at(line).accepter == Ser2netLine::Accepter::Rfc2217)
        return "rfc2217://" + host;
    return "tcp://" + host + "?baud=" + std::to_string(lines_.at(line).baud);
}

std::string Ser2net::AddressOf(Ser2netLine::Accepter accepter) const
{
    const auto found = std::find_if(lines_.begin(), lines_.end(),
                                    [accepter](const Ser2netLine& l) { return l.accepter == accepter; });
    // An empty string means that there is no line of this kind.
    return found == lines_.end() ? "" : Address(static_cast<std::size_t>(found - lines_.begin()));
}

std::string Ser2net::Rfc2217() const
{
    return AddressOf(Ser2netLine::Accepter::Rfc2217);
}

std::string Ser2net::Raw() const
{
    return AddressOf(Ser2netLine::Accepter::Raw);
}

}  // namespace rmk40::test
