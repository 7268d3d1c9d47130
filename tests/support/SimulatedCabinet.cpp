/*
 * Runs the simulator as a child process and controls it by running the same program again with
 * --send for each command.
 */
#include "tests/support/SimulatedCabinet.h"

#include "tests/support/SimulatorFixture.h"
#include "tests/support/WaitFor.h"

namespace rmk40::test {

namespace fs = std::filesystem;

SimulatedCabinet::SimulatedCabinet(std::string program, fs::path dir)
    : program_(std::move(program)), dir_(std::move(dir))
{
    fs::create_directories(dir_);
}

bool SimulatedCabinet::start()
{
    // A started process may not have its control socket yet, so a dump is asked for until the
    // reply begins with OK.
    return process.Start({program_, "--link", link().string(), "--control", (dir_ / "sim.sock").string(), "--no-drift",
                          "--baud", "9600"},
                         LogTo(dir_ / "sim.log"))
        && WaitFor([this] { return send("dump").rfind("OK", 0) == 0; });
}

std::string SimulatedCabinet::send(const std::string& command)
{
    const ProgramRun run = RunProgram({program_, "--control", (dir_ / "sim.sock").string(), "--send", command});
    return run.output + run.errors;
}

std::map<std::string, std::string> SimulatedCabinet::dump()
{
    return ParseDump(send("dump"));
}

std::string SimulatedCabinet::dumped(const std::string& key)
{
    // A key the dump lacks gives an empty string, as operator[] adds one to the temporary map.
    return dump()[key];
}

}  // namespace rmk40::test
