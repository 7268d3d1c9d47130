// rmk40ctl on a cabinet that rmk40d holds (nut://), against the real service
// on the simulator: the readings with --watch through the cabinet's silence
// and back, and the monitoring check with its reasons.

#include "tests/support/ChildProgram.h"
#include "tests/support/ServedCabinet.h"
#include "tests/support/SimulatorFixture.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace rmk40::test {
namespace {

// rmk40ctl with these arguments, in the test's environment.
std::vector<std::string> Ctl(const std::vector<std::string>& arguments)
{
    // The program's path comes first, then its arguments, as RunProgram and ChildProgram take
    // them.
    std::vector<std::string> commandLine {RMK40CTL_PATH};
    commandLine.insert(commandLine.end(), arguments.begin(), arguments.end());
    return commandLine;
}

ProgramRun RunCtl(const std::vector<std::string>& arguments)
{
    return RunProgram(Ctl(arguments));
}

// Puts the real service between rmk40ctl and the simulator: rmk40d holds the simulator's terminal,
// and the tests reach the cabinet only through the service's port.
class CtlService : public SimulatorFixture {
protected:
    void SetUp() override
    {
        SimulatorFixture::SetUp();
        // A failed ASSERT leaves only the function it stands in, so the base SetUp can return
        // early and this one must check for itself.
        ASSERT_NE(sim_, nullptr);
        // Set before the service starts, so that the service never reads another temperature
        // first.
        Sim("temp 31C");
        service_ = std::make_unique<ServedCabinet>(RMK40D_PROGRAM, sim_->slavePath());
        ASSERT_TRUE(service_->Start()) << service_->Log();
    }
    void TearDown() override
    {
        // The service goes before the simulator whose terminal it has open.
        service_.reset();
        ::unsetenv("RMK40_COM2");
        SimulatorFixture::TearDown();
    }

    // The next line with this part, or none.
    static std::optional<std::string> LineWith(ChildProgram& program, const std::string& part)
    {
        std::optional<std::string> line;
        // Reads on past lines without the part, since readings from before a change may still
        // arrive. The loop ends at a match or when NextLine has no more to give, and line then
        // holds that result.
        while ((line = program.NextLine()) && line->find(part) == std::string::npos) {
        }
        return line;
    }

    std::unique_ptr<ServedCabinet> service_;
};

TEST_F(CtlService, WatchReadsThroughTheServiceAndFollowsTheCabinetsSilence)
{
    ChildProgram program(Ctl({"--port", service_->Port(), "--json", "--watch"}));
    const std::optional<std::string> first = program.NextLine();
    ASSERT_TRUE(first) << program.Errors();
    // The names are expected in UTF-8, read through the service like the measurements.
    for (const char* part : {"\"answered\":true,", "\"model\":\"RMK40\"", "\"temperature\":31,",
                             "\"digital3\":\"Containertür\"", "\"ups1_mains\":\"USV 1 Netz\""})
        EXPECT_NE(first->find(part), std::string::npos) << part << " in " << *first;

    Sim("fault silence on");
    const std::optional<std::string> stale = LineWith(program, "\"answered\":false,");
    ASSERT_TRUE(stale) << "no reading without answer: " << program.Output() << program.Errors();
    EXPECT_NE(stale->find("\"temperature\":null,"), std::string::npos) << *stale;

    // Changed while the cabinet is silent, so that 28 can only come from a new reading; the old 31
    // would not show that the service had recovered.
    Sim("temp 28C");
    Sim("fault silence off");
    ASSERT_TRUE(LineWith(program, "\"temperature\":28,")) << "not back: " << program.Output();
    program.Interrupt();
    // The exit status follows the last reading, so the silence in between does not count.
    EXPECT_EQ(program.Finish(), 0) << "the last reading was answered: " << program.Output();
}

TEST_F(CtlService, AComPortThatNamesTheServiceReadsTheCabinet)
{
    ::setenv("RMK40_COM2", service_->Port().c_str(), 1);
    // The child inherits RMK40_COM2 from this process, so --com 2 leads to the service instead of
    // a serial device.
    const ProgramRun run = RunCtl({"--com", "2", "--json"});
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_NE(run.output.find("\"temperature\":31,"), std::string::npos) << run.output;
}

TEST_F(CtlService, CheckIsOkCriticalOrUnknownWithTheServicesReason)
{
    Sim("hum 48");
    Sim("threshold 2404 104");  // 40 °C
    // Once the service's poll has read them.
    ProgramRun ok {};
    // The service polls at its own pace, so the first checks may still show older values. The
    // check is repeated until both settings appear, and ok keeps the last run for the assertions
    // after it.
    EXPECT_TRUE(WaitFor([&] {
        ok = RunCtl({"check", "--port", service_->Port()});
        return ok.output.find("48 %") != std::string::npos && ok.output.find(";;40") != std::string::npos;
    })) << ok.output;
    EXPECT_EQ(ok.status, 0) << ok.errors;
    EXPECT_EQ(ok.output, "RMK40 OK - 31 °C, 48 % | temperature=31;;40 humidity=48%;;90 phase1=230 phase2=229\n");

    // The service is running but holds no cabinet of this name, so the refusal comes from rmk40d
    // itself.
    const std::string unknown = service_->Port({}, "cab9");
    const ProgramRun missing = RunCtl({"check", "--port", unknown});
    EXPECT_EQ(missing.status, 3);
    EXPECT_EQ(missing.output,
              "RMK40 UNKNOWN - cannot open " + unknown + ": " + unknown
                  + ": rmk40d has no such cabinet (UNKNOWN-UPS)\n");

    Sim("raise digital3");
    // Status 2 is critical; here too the service has to poll before the alarm can show.
    EXPECT_TRUE(WaitFor([&] { return RunCtl({"check", "--port", service_->Port()}).status == 2; }));

    Sim("fault silence on");
    // digital3 is still raised, yet a silent cabinet gives unknown and not the last known alarm.
    EXPECT_TRUE(WaitFor([&] {
        return RunCtl({"check", "--port", service_->Port()}).output
            == "RMK40 UNKNOWN - no RMK40 answers on " + service_->Port() + "\n";
    }));
    // With the service stopped nothing listens on its port, so the reason changes from a silent
    // cabinet to a refused connection.
    service_->Stop();
    const ProgramRun gone = RunCtl({"check", "--port", service_->Port()});
    EXPECT_EQ(gone.status, 3);
    EXPECT_NE(gone.output.find(": cannot reach rmk40d at 127.0.0.1:" + std::to_string(service_->nutPort)
                               + ": Connection refused"),
              std::string::npos)
        << gone.output;
}

}  // namespace
}  // namespace rmk40::test
