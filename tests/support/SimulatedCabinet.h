#pragma once
// One simulated cabinet as a program of its own (rmk40sim) on a
// pseudo-terminal it links into a folder, with drift off and its control
// socket, so that a test can stop it and start it again, or run several. The
// program's path comes from the test (its build knows where rmk40sim is).

#include "tests/support/ChildProgram.h"

#include <filesystem>
#include <map>
#include <string>

namespace rmk40::test {

class SimulatedCabinet {
public:
    SimulatedCabinet(std::string program, std::filesystem::path dir);

    // The pseudo-terminal's link, the port for rmk40d.
    std::filesystem::path link() const { return dir_ / "com"; }
    // Started and answering on its control socket.
    bool start();
    void stop() { process.Stop(); }
    // A control command's answer.
    std::string send(const std::string& command);
    // Its state as key=value pairs, and one value of it ("threshold.1011",
    // "frames.received", ...).
    std::map<std::string, std::string> dump();
    std::string dumped(const std::string& key);

    ChildProgram process;

private:
    std::string program_;
    std::filesystem::path dir_;
};

}  // namespace rmk40::test
