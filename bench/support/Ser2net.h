#pragma once
// ser2net in the foreground as the device-server benchmarks run it: one
// accepter on a loopback port in front of a simulator's pseudo-terminal.

#include <sys/types.h>

#include <string>

namespace rmk40::bench {

struct Ser2netAccepter {
    bool telnet = false;     // RFC 2217 (COM-PORT option) rather than raw TCP
    bool chardelay = false;  // ser2net's default character delay
};

// Its pid; its configuration and pid file go to dir.
pid_t StartSer2net(const std::string& device, int port, int baud, Ser2netAccepter accepter, const std::string& dir);

// SIGTERM, and waits for it.
void StopProcess(pid_t pid);

}  // namespace rmk40::bench
