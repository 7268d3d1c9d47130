#pragma once
// A real serial device server for the tests: ser2net in the foreground on
// 127.0.0.1 in front of one device, with a Telnet (RFC 2217) and a raw TCP
// accepter on free ports and a configuration of its own, stopped by its pid.

#include "tests/support/RealPeer.h"

#include <filesystem>
#include <memory>
#include <string>

namespace rmk40::test {

class ChildProcess;

// Debian's ser2net, or the one RMK40_TEST_SER2NET names (elsewhere installed,
// or a missing one to see the tests skip).
const char* Ser2netProgram();
bool Ser2netInstalled();

class Ser2net {
public:
    explicit Ser2net(const std::string& device);
    ~Ser2net();
    Ser2net(const Ser2net&) = delete;
    Ser2net& operator=(const Ser2net&) = delete;

    // Starts it and waits until both accepters listen.
    bool start();
    void stop();
    void kill();  // without a chance to close its connections
    std::string log() const;

    // The raw accepter's line is fixed at 9600 baud; the Telnet one starts a
    // fresh device's 2400 and lets the client change it.
    std::string Rfc2217() const;
    std::string Raw() const;

    const int telnetPort;
    const int rawPort;

private:
    std::filesystem::path dir_;
    std::unique_ptr<ChildProcess> process_;
};

}  // namespace rmk40::test

// A real-peer test: under CI ser2net must be there; elsewhere it may be missing.
#define RMK40_REQUIRE_SER2NET()                                                                                        \
    RMK40_REQUIRE_PEER(::rmk40::test::Ser2netInstalled(), "ser2net (scripts/deps.sh installs it)")
