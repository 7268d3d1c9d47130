#pragma once
// rmk40d for the tests: one cabinet, "cab1", on a device path (the simulator's
// pseudo-terminal), served over NUT on a free port of 127.0.0.1 from a scratch
// folder of its own, stopped by its pid. The program's path comes from the
// test (its build knows where rmk40d is).

#include "tests/support/ServedDaemon.h"

#include <filesystem>
#include <string>

namespace rmk40::test {

class ServedCabinet {
public:
    static constexpr const char* kCabinet = "cab1";

    // extraConfig is appended to the configuration (users, say). The file is
    // the owner's only, as one that holds password hashes must be.
    ServedCabinet(std::string program, std::string devicePath, std::string extraConfig = {});
    ServedCabinet(const ServedCabinet&) = delete;
    ServedCabinet& operator=(const ServedCabinet&) = delete;

    // A [user.NAME] table with the password's hash and the rights' lines
    // ("actions = [\"SET\"]\n").
    static std::string UserTable(const std::string& name, const std::string& password, const std::string& rights);

    // Starts rmk40d and waits until it serves the cabinet's values.
    bool Start();
    void Stop() { daemon_.Stop(); }
    std::string Log() const { return daemon_.Log(); }

    // nut://[user@]127.0.0.1:<port>/<cabinet>
    std::string Port(const std::string& user = {}, const std::string& cabinet = kCabinet) const;
    const std::filesystem::path& Folder() const { return daemon_.Folder(); }

private:
    // Ahead of the ports, which are its.
    ServedDaemon daemon_;

public:
    const int nutPort = daemon_.nutPort;
    const int httpPort = daemon_.httpPort;
};

}  // namespace rmk40::test
