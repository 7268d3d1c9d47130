#include "tests/support/SimulatorFixture.h"

#include <cstdlib>
#include <sstream>

namespace rmk40::test {

void SimulatorFixture::SetUp()
{
    rmk40sim::PtyServerOptions options;
    options.drift = false;
    sim_ = std::make_unique<rmk40sim::PtyServer>(options);
    ASSERT_TRUE(sim_->start()) << sim_->lastError();
    ::setenv("RMK40_COM1", sim_->slavePath().c_str(), 1);
}

void SimulatorFixture::TearDown()
{
    sim_.reset();
}

void SimulatorFixture::Sim(const std::string& command)
{
    const std::string answer = sim_->command(command);
    EXPECT_EQ(answer.rfind("OK", 0), 0u) << command << ": " << answer;
}

std::string SimulatorFixture::Dumped(const std::string& key)
{
    std::istringstream lines(sim_->command("dump"));
    const std::string prefix = key + "=";
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(prefix, 0) == 0)
            return line.substr(prefix.size());
    ADD_FAILURE() << "no " << key << " in the dump";
    return {};
}

void DeviceFixture::SetUp()
{
    SimulatorFixture::SetUp();
    ASSERT_TRUE(cabinet_.Open(0));
}

void DeviceFixture::TearDown()
{
    cabinet_.Close();
    SimulatorFixture::TearDown();
}

}  // namespace rmk40::test
