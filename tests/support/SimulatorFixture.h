#pragma once
// The simulated device for tests: started on a pseudo-terminal with drift off
// (readings stay put) and named as COM1, its dump read as key=value pairs,
// and a fresh one for each test as a fixture.

#include "cabinet/LibraryDevice.h"
#include "sim/PtyServer.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace rmk40::test {

// Options of a simulator whose readings stay put.
rmk40sim::PtyServerOptions SteadySimulator();

// A started simulator named as COM1 (RMK40_COM1), or nothing with a test
// failure saying why.
std::unique_ptr<rmk40sim::PtyServer> StartSimulator(const rmk40sim::PtyServerOptions& options = SteadySimulator());

// The key=value lines of a dump (the answer to "dump").
std::map<std::string, std::string> ParseDump(const std::string& dump);
std::map<std::string, std::string> Dump(rmk40sim::PtyServer& sim);

class SimulatorFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs a control command of the simulator and expects it to succeed.
    void Sim(const std::string& command);
    // One value of the simulator's dump ("threshold.1011", "name.1201", ...).
    std::string Dumped(const std::string& key);

    std::unique_ptr<rmk40sim::PtyServer> sim_;
};

// The same with the library connected to it as COM1 for the whole test.
class DeviceFixture : public SimulatorFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    LibraryDevice cabinet_;
};

}  // namespace rmk40::test
