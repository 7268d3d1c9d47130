#pragma once
// A real serial device server for the tests and benches: ser2net in the
// foreground on 127.0.0.1, each of its lines an accepter on a free port in
// front of a device, with a configuration of its own, stopped by its pid.

#include "tests/support/ChildProgram.h"
#include "tests/support/RealPeer.h"

#include <filesystem>
#include <string>
#include <vector>

namespace rmk40::test {

// Debian's ser2net, or the one RMK40_TEST_SER2NET names (elsewhere installed,
// or a missing one to see the tests skip).
const char* Ser2netProgram();
bool Ser2netInstalled();

// One accepter and the device behind it.
struct Ser2netLine {
    enum class Accepter {
        Rfc2217,  // Telnet with the COM-PORT option: the client sets the line
        Raw,      // plain TCP: the line stays at baud
    };
    Accepter accepter;
    std::string device;
    int baud;                // the speed the server opens the device at
    bool nodelay = true;     // TCP without Nagle's delay
    bool chardelay = false;  // ser2net's wait for more characters (on by its default)
};

// The configuration file's text, the line at index i on ports[i].
std::string Ser2netConfiguration(const std::vector<Ser2netLine>& lines, const std::vector<int>& ports);

class Ser2net {
public:
    // The usual pair in front of one device: the Telnet accepter as the
    // README recommends it (no Nagle delay), which starts a fresh device's
    // 2400 and lets the client change it; and the raw one as ser2net has it
    // by default, its line fixed at 9600, which the library copes with by
    // acknowledging at once.
    explicit Ser2net(const std::string& device);
    explicit Ser2net(std::vector<Ser2netLine> lines);
    ~Ser2net();
    Ser2net(const Ser2net&) = delete;
    Ser2net& operator=(const Ser2net&) = delete;

    // Starts it and waits until every accepter listens.
    bool start();
    void stop();
    void kill();  // without a chance to close its connections
    std::string log() const;
    pid_t Pid() const { return process_.Pid(); }

    // A line's address as a port name for the library, and its TCP port.
    std::string Address(std::size_t line) const;
    int Port(std::size_t line) const { return ports_.at(line); }
    // The first Telnet and the first raw line's.
    std::string Rfc2217() const;
    std::string Raw() const;

private:
    std::string AddressOf(Ser2netLine::Accepter accepter) const;

    std::vector<Ser2netLine> lines_;
    std::vector<int> ports_;
    std::filesystem::path dir_;
    ChildProgram process_;
};

}  // namespace rmk40::test

// A real-peer test: under CI ser2net must be there; elsewhere it may be missing.
#define RMK40_REQUIRE_SER2NET()                                                                                        \
    RMK40_REQUIRE_PEER(::rmk40::test::Ser2netInstalled(), "ser2net (scripts/deps.sh installs it)")
