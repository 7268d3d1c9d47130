// rmk40d's reactions on a simulated cabinet whose alarms the test sets
// through the simulator's control commands: a program that records what it
// was given, at the begin and at the end; a program that does not exist, or
// fails, is logged and the daemon goes on; a re-read configuration changes the
// reactions without restarting the cabinet.

#include "tests/support/ServedDaemon.h"
#include "tests/support/SimulatorFixture.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/stat.h>

namespace rmk40::test {
namespace {

namespace fs = std::filesystem;

constexpr std::chrono::seconds kDeadline {60};

// Writes its arguments and the RMK40_ variables, '|'-separated, to the file
// its first argument names (whole, so that the test never reads half of it).
constexpr const char* kRecorder = "#!/bin/sh\n"
                                  "out=\"$1\"; shift\n"
                                  "printf '%s|' \"$@\" \"$RMK40_CABINET\" \"$RMK40_SOURCE\" \"$RMK40_EVENT\" "
                                  "\"$RMK40_TEXT\" \"$RMK40_NAME\" > \"$out.part\"\n"
                                  "mv \"$out.part\" \"$out\"\n";

class DaemonReactions : public SimulatorFixture {
protected:
    void SetUp() override
    {
        SimulatorFixture::SetUp();
        WriteBytes(file("record"), kRecorder);
        ::chmod(file("record").c_str(), 0755);
    }
    void TearDown() override
    {
        daemon_.Stop();
        SimulatorFixture::TearDown();
    }

    // A file in the daemon's folder, where the reactions write too.
    std::string file(const std::string& name) const { return (daemon_.Folder() / name).string(); }
    void writeConfig(const std::string& reactions)
    {
        daemon_.WriteConfig(ServedDaemon::CabinetTable("cab1", sim_->slavePath(), "") + "[cabinet.cab1.reactions]\n"
                            + reactions);
    }
    std::string recorder(const std::string& out) const
    {
        return "[\"" + file("record") + "\", \"" + file(out) + "\", \"{cabinet}\", \"{source}\", \"{text}\"]";
    }
    // Started, and its first poll answered.
    void startDaemon()
    {
        ASSERT_TRUE(daemon_.Launch());
        ASSERT_TRUE(logged("cab1: the cabinet answers [notice event=first-answer]")) << daemon_.Log();
    }
    bool logged(const std::string& line)
    {
        return WaitFor([&] { return daemon_.Log().find(line + "\n") != std::string::npos; }, kDeadline);
    }
    std::string recorded(const std::string& out)
    {
        WaitFor([&] { return fs::exists(file(out)); }, kDeadline);
        return fs::exists(file(out)) ? ReadBytes(file(out)) : "(" + out + " not written)";
    }

    ServedDaemon daemon_ {RMK40D_PROGRAM};
};

TEST_F(DaemonReactions, AReactionRunsAtTheBeginAndTheEndWithTheEventInItsArgumentsAndEnvironment)
{
    writeConfig("ups1_battery = " + recorder("{event}") + "\n");
    startDaemon();
    Sim("input ups1_battery on");
    EXPECT_EQ(recorded("begin"),
              "cab1|ups1_battery|USV 1 Batterie - Alarm !|"
              "cab1|ups1_battery|begin|USV 1 Batterie - Alarm !|USV 1 Batterie|");
    EXPECT_FALSE(fs::exists(file("end")));
    Sim("input ups1_battery off");
    EXPECT_EQ(recorded("end"),
              "cab1|ups1_battery|USV 1 Batterie - OK !|"
              "cab1|ups1_battery|end|USV 1 Batterie - OK !|USV 1 Batterie|");
    EXPECT_TRUE(logged("cab1: USV 1 Batterie - Alarm ! [warning event=begin source=ups1_battery]"));
    EXPECT_TRUE(logged("cab1: USV 1 Batterie - OK ! [notice event=end source=ups1_battery]"));
}

TEST_F(DaemonReactions, AProgramThatDoesNotExistOrFailsIsLoggedAndTheDaemonGoesOn)
{
    const std::string missing = file("no-such-program");
    writeConfig("temperature = [\"" + missing + "\"]\nups1_battery = " + recorder("{event}")
                + "\nups2_mains = [\"/bin/sh\", \"-c\", \"exit 4\"]\n");
    startDaemon();
    Sim("raise 1");
    EXPECT_TRUE(logged("cab1: Temperatur - Alarm !: Reaktion nicht gestartet: " + missing
                       + ": No such file or directory [notice event=reaction-failed source=temperature]"))
        << daemon_.Log();
    Sim("clear 1");
    EXPECT_TRUE(logged("cab1: Temperatur - OK !: Reaktion nicht gestartet: " + missing
                       + ": No such file or directory [notice event=reaction-failed source=temperature]"))
        << daemon_.Log();
    Sim("input ups2_mains on");
    EXPECT_TRUE(logged("cab1: reaction /bin/sh (ups2_mains, begin) exited with status 4")) << daemon_.Log();
    Sim("input ups1_battery on");
    EXPECT_EQ(recorded("begin").rfind("cab1|ups1_battery|", 0), 0u);
    EXPECT_TRUE(daemon_.Running());
}

TEST_F(DaemonReactions, SighupTakesChangedReactionsWithoutRestartingTheCabinet)
{
    writeConfig("ups1_battery = " + recorder("first-{event}") + "\n");
    startDaemon();
    writeConfig("ups1_battery = " + recorder("second-{event}") + "\ndigital1 = " + recorder("digital-{event}") + "\n");
    ::kill(daemon_.Pid(), SIGHUP);
    ASSERT_TRUE(logged("SIGHUP: configuration re-read: reactions changed of cab1 [info event=reload]"))
        << daemon_.Log();
    Sim("input ups1_battery on");
    Sim("input digital1 on");
    EXPECT_EQ(recorded("second-begin").rfind("cab1|ups1_battery|", 0), 0u);
    EXPECT_EQ(recorded("digital-begin").rfind("cab1|digital1|", 0), 0u);
    EXPECT_FALSE(fs::exists(file("first-begin")));
    EXPECT_EQ(daemon_.Log().find("cabinets stopped"), std::string::npos) << daemon_.Log();
}

}  // namespace
}  // namespace rmk40::test
