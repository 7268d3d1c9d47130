#pragma once
// A fresh simulated device for each test on a pseudo-terminal, named as COM1
// (drift off, so readings stay put).

#include "cabinet/LibraryDevice.h"
#include "sim/PtyServer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace rmk40::test {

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
