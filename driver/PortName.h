#pragma once
// What a port name stands for: a local device path, or a serial device server
// on the network, spoken to with Telnet and its COM-PORT option
// ("rfc2217://host:port") or as a raw TCP stream whose line speed the server
// fixes ("tcp://host:port?baud=N", 9600 unless given).

#include <cstdint>
#include <string>

namespace rmk40 {

struct PortAddress {
    enum class Kind { Device, Rfc2217, RawTcp, Invalid };
    Kind kind = Kind::Invalid;
    std::string path;  // Device
    std::string host;  // Rfc2217, RawTcp: a name or an address, without brackets
    std::string service;
    int32_t baud = 0;     // RawTcp: the server's fixed speed
    std::string problem;  // Invalid: what is wrong with the name

    bool Network() const { return kind == Kind::Rfc2217 || kind == Kind::RawTcp; }
};

PortAddress ParsePortName(const std::string& name);

// The name a caller gives for a port: "COMn" stands for what RMK40_COMn maps
// it to (or /dev/ttyS(n-1)), anything else for itself.
std::string ResolvePortName(const std::string& name);

}  // namespace rmk40
