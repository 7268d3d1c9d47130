// rmk40ctl's message when the first connect fails, from the program itself:
// the port's own reason and hint when it does not open, else the silence.

#include "tests/support/PseudoTerminal.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace rmk40::test {
namespace {

struct CtlRun {
    int status;
    std::string output;
};

CtlRun RunCtlOnCom1(const std::string& device)
{
    ::setenv("RMK40_COM1", device.c_str(), 1);
    std::FILE* program = ::popen(RMK40CTL_PROGRAM " --com 1 2>&1", "r");
    CtlRun run {-1, {}};
    if (!program)
        return run;
    char buffer[512];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, program)) > 0;)
        run.output.append(buffer, n);
    const int status = ::pclose(program);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    ::unsetenv("RMK40_COM1");
    return run;
}

class PtyDevice : public ::testing::Test {
protected:
    void SetUp() override
    {
        master = OpenPseudoTerminal(path);
        ASSERT_GE(master, 0);
    }
    void TearDown() override { ::close(master); }

    int master = -1;
    std::string path;
};

TEST(CtlConnectFailure, MissingDeviceNamesThePathAndTheSystemText)
{
    const CtlRun run = RunCtlOnCom1("/nonexistent/ttyUSB7");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output,
              std::string("rmk40ctl: cannot open COM1: /nonexistent/ttyUSB7: ") + std::strerror(ENOENT)
                  + " \u2014 is the adapter plugged in, and RMK40_COMn set to its device?\n");
}

TEST_F(PtyDevice, PortHeldByAnotherProgramSaysSo)
{
    const int holder = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    const CtlRun run = RunCtlOnCom1(path);
    ::close(holder);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output,
              "rmk40ctl: cannot open COM1: " + path + ": " + std::strerror(EWOULDBLOCK)
                  + " \u2014 held by another program\n");
}

TEST_F(PtyDevice, PortThatOpensButStaysSilentKeepsTheNoAnswerMessage)
{
    const CtlRun run = RunCtlOnCom1(path);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, "rmk40ctl: no RMK40 answers on COM1 (" + path + ")\n");
}

}  // namespace
}  // namespace rmk40::test
