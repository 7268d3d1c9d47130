// rmk40ctl's message when the first connect fails, from the program itself:
// the port's own reason and hint when it does not open, else the silence.

#include "tests/support/ChildProgram.h"
#include "tests/support/PseudoTerminal.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <unistd.h>

namespace rmk40::test {
namespace {

// rmk40ctl on COM1 named as the device; the message is on standard error.
ProgramRun RunCtlOnCom1(const std::string& device)
{
    ChildOptions options;
    options.set = {"RMK40_COM1=" + device};
    return RunProgram({RMK40CTL_PROGRAM, "--com", "1"}, options);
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
    const ProgramRun run = RunCtlOnCom1("/nonexistent/ttyUSB7");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.errors,
              std::string("rmk40ctl: cannot open COM1: /nonexistent/ttyUSB7: ") + std::strerror(ENOENT)
                  + " \u2014 is the adapter plugged in, and RMK40_COMn set to its device?\n");
}

TEST_F(PtyDevice, PortHeldByAnotherProgramSaysSo)
{
    const int holder = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    const ProgramRun run = RunCtlOnCom1(path);
    ::close(holder);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors,
              "rmk40ctl: cannot open COM1: " + path + ": " + std::strerror(EWOULDBLOCK)
                  + " \u2014 held by another program\n");
}

TEST_F(PtyDevice, PortThatOpensButStaysSilentKeepsTheNoAnswerMessage)
{
    const ProgramRun run = RunCtlOnCom1(path);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, "rmk40ctl: no RMK40 answers on COM1 (" + path + ")\n");
}

}  // namespace
}  // namespace rmk40::test
