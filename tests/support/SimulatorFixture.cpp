/*
 * Starts a simulator inside the test process and reads its state through text commands.
 * StartSimulator() puts the pseudo-terminal's path into RMK40_COM1, which must happen before
 * DeviceFixture opens its port. Tear-down goes the other way round, so the library disconnects
 * while the simulator still exists.
 */
#include "tests/support/SimulatorFixture.h"

#include <cstdlib>
#include <sstream>

namespace rmk40::test {

rmk40sim::PtyServerOptions SteadySimulator()
{
    rmk40sim::PtyServerOptions options;
    options.drift = false;
    return options;
}

std::unique_ptr<rmk40sim::PtyServer> StartSimulator(const rmk40sim::PtyServerOptions& options)
{
    auto sim = std::make_unique<rmk40sim::PtyServer>(options);
    if (!sim->start()) {
        ADD_FAILURE() << "the simulator did not start: " << sim->lastError();
        return nullptr;
    }
    ::setenv("RMK40_COM1", sim->slavePath().c_str(), 1);
    return sim;
}

std::map<std::string, std::string> ParseDump(const std::string& dump)
{
    std::map<std::string, std::string> values;
    std::istringstream lines(dump);
    // Lines without "=" are skipped. The split is at the first one, so "a=b=c" gives key "a" and
    // value "b=c"; a repeated key keeps its last value.
    for (std::string line; std::getline(lines, line);)
        if (const auto eq = line.find('='); eq != std::string::npos)
            values[line.substr(0, eq)] = line.substr(eq + 1);
    return values;
}

std::map<std::string, std::string> Dump(rmk40sim::PtyServer& sim)
{
    return ParseDump(sim.command("dump"));
}

void SimulatorFixture::SetUp()
{
    sim_ = StartSimulator();
    ASSERT_NE(sim_, nullptr);
}

void SimulatorFixture::TearDown()
{
    sim_.reset();
}

void SimulatorFixture::Sim(const std::string& command)
{
    const std::string answer = sim_->command(command);
    // rfind from position 0 can match only at the start, so an "OK" further on does not count.
    EXPECT_EQ(answer.rfind("OK", 0), 0u) << command << ": " << answer;
}

std::string SimulatorFixture::Dumped(const std::string& key)
{
    const auto values = Dump(*sim_);
    if (const auto found = values.find(key); found != values.end())
        return found->second;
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
