// rmk40ctl end to end against the simulator: what it prints and its exit
// status.

#include "tests/support/SimulatorFixture.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace rmk40::test {
namespace {

struct CtlRun {
    std::string output;
    int status = -1;
};

CtlRun RunCtl(const std::string& arguments)
{
    CtlRun run;
    FILE* pipe = ::popen((std::string(RMK40CTL_PATH) + " " + arguments + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return run;
    std::array<char, 512> chunk {};
    while (std::fgets(chunk.data(), chunk.size(), pipe) != nullptr)
        run.output += chunk.data();
    const int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

using RmkCtl = SimulatorFixture;

TEST_F(RmkCtl, PrintsOneJsonReadingOfTheCabinet)
{
    Sim("temp 31C");
    Sim("hum 47");
    Sim("threshold 1011 095");
    Sim("threshold 2402 091");  // between the steps: no answer
    Sim("raise humidity");
    Sim("name 1212 Containert\xfcr Nord");
    const CtlRun run = RunCtl("--com 1 --json");
    ASSERT_EQ(run.status, 0) << run.output;
    for (const char* part :
         {"\"model\":\"RMK40\"", "\"temperature\":31", "\"humidity\":47", "\"phases\":[230,229,0]",
          "\"levels\":{\"fan\":2,\"tempAlarm\":0,\"humAlarm\":9}", "\"digital3\":\"Containertür Nord\"",
          "\"phase3\":\"Phase 3 nicht verwendet\"", "\"alarms\":\"1000X0000000000\""})
        EXPECT_NE(run.output.find(part), std::string::npos) << part << " in " << run.output;
}

TEST_F(RmkCtl, PrintsTheStepsAsTextAndAQuestionMarkForNoStep)
{
    Sim("threshold 2404 122");
    Sim("threshold 2402 091");
    const CtlRun run = RunCtl("--com 1");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("Thresholds:    fan 25 °C, temperature alarm 50 °C, humidity alarm ?\n"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("Name door:     T\xc3\xbcrkontakt\n"), std::string::npos) << run.output;
}

TEST_F(RmkCtl, ASilentDeviceEndsWithStatus1)
{
    Sim("fault silence on");
    const CtlRun run = RunCtl("--com 1");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("rmk40ctl: no RMK40 answers on COM1"), std::string::npos) << run.output;
}

}  // namespace
}  // namespace rmk40::test
