// rmk40d's lines as a real journal keeps them: a systemd-journald of the
// test's own, in a mount namespace of the test's own (a tmpfs over /run and
// the persistent journal's folder), so that neither the machine's journal
// nor its absence, as in a container, matters. The daemon logs to it as
// under systemd; journalctl then finds each event once by its fields.

#include "tests/support/ChildProgram.h"
#include "tests/support/RealPeer.h"
#include "tests/support/ServedDaemon.h"
#include "tests/support/SimulatorFixture.h"
#include "tests/support/WaitFor.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <sstream>

namespace rmk40::test {
namespace {

namespace fs = std::filesystem;
using Entries = std::vector<nlohmann::json>;

constexpr std::chrono::seconds kDeadline {60};
const fs::path kJournald = "/lib/systemd/systemd-journald";

// The calling thread (and the programs it starts) sees fresh /run and
// journal folders; the machine's stay as they were. Before any thread.
bool PrivateJournalFolders()
{
    if (::geteuid() != 0 || ::unshare(CLONE_NEWNS) != 0
        || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return false;
    for (const char* folder : {"/run", "/var/log/journal"})
        if (fs::is_directory(folder) && ::mount("tmpfs", folder, "tmpfs", 0, "mode=0755") != 0)
            return false;
    // The driver's port locks.
    std::error_code ignored;
    fs::create_directories("/run/lock", ignored);
    fs::permissions("/run/lock", fs::perms::all | fs::perms::sticky_bit, ignored);
    return true;
}

class RealJournal : public SimulatorFixture {
protected:
    void SetUp() override
    {
        RMK40_REQUIRE_PEER(fs::exists(kJournald), kJournald.string());
        RMK40_REQUIRE_PEER(PrivateJournalFolders(), "a mount namespace of the test's own (root)");
        ASSERT_TRUE(journald_.Start({kJournald.string()}));
        ASSERT_TRUE(WaitFor([] { return fs::exists("/run/systemd/journal/socket"); }, kDeadline));
        SimulatorFixture::SetUp();
    }
    void TearDown() override
    {
        daemon_.Stop();
        SimulatorFixture::TearDown();
        journald_.Stop();
    }

    // The journal's entries that match, oldest first.
    static Entries entries(const std::vector<std::string>& matches)
    {
        std::vector<std::string> command {"journalctl", "--no-pager", "-o", "json"};
        command.insert(command.end(), matches.begin(), matches.end());
        const ProgramRun run = RunProgram(command);
        Entries found;
        std::istringstream lines(run.output);
        for (std::string line; std::getline(lines, line);)
            if (!line.empty())
                found.push_back(nlohmann::json::parse(line, nullptr, false));
        return found;
    }
    // Waits until `count` entries match; they then, or what there was.
    static Entries awaited(const std::vector<std::string>& matches, std::size_t count)
    {
        Entries found;
        WaitFor([&] { return (found = entries(matches)).size() >= count; }, kDeadline);
        return found;
    }
    static std::string field(const nlohmann::json& entry, const std::string& name)
    {
        return entry.is_object() && entry.contains(name) && entry[name].is_string() ? entry[name].get<std::string>()
                                                                                    : "";
    }
    static std::string events(const Entries& found)
    {
        std::string said;
        for (const nlohmann::json& entry : found)
            said += field(entry, "RMK40_EVENT") + "=" + field(entry, "MESSAGE") + "\n";
        return said;
    }

    ChildProgram journald_;
    ServedDaemon daemon_ {RMK40D_PROGRAM};
};

TEST_F(RealJournal, EachEventOfACabinetIsOneEntryWithItsFields)
{
    daemon_.WriteConfig(ServedDaemon::CabinetTable("nord", "COM1", ""));
    // What systemd sets for a service whose output goes to the journal.
    ASSERT_TRUE(daemon_.Launch({"JOURNAL_STREAM=8:1"}));
    ASSERT_EQ(awaited({"RMK40_CABINET=nord", "RMK40_EVENT=first-answer"}, 1).size(), 1u) << daemon_.Log();
    Sim("raise 1");
    ASSERT_EQ(awaited({"RMK40_EVENT=begin"}, 1).size(), 1u);
    Sim("clear 1");
    ASSERT_EQ(awaited({"RMK40_EVENT=end"}, 1).size(), 1u);
    Sim("fault silence on");
    ASSERT_EQ(awaited({"RMK40_EVENT=lost"}, 1).size(), 1u);
    Sim("fault silence off");
    ASSERT_EQ(awaited({"RMK40_EVENT=regained"}, 1).size(), 1u);
    ::kill(daemon_.Pid(), SIGHUP);
    ASSERT_EQ(awaited({"RMK40_EVENT=reload"}, 1).size(), 1u);
    ::kill(daemon_.Pid(), SIGTERM);
    ASSERT_EQ(awaited({"RMK40_EVENT=stop"}, 1).size(), 1u);

    const struct {
        std::string event, priority, source, message;
    } expected[] = {
        {"first-answer", "5", "", "nord: the cabinet answers"},
        {"begin", "4", "temperature", "nord: Temperatur - Alarm !"},
        {"end", "5", "temperature", "nord: Temperatur - OK !"},
        {"lost", "3", "", "nord: Verbindung zur RMK40 unterbrochen !; no RMK40 answers on the port"},
        {"regained", "5", "", "nord: Verbindung zur RMK40 wiederhergestellt"},
    };
    const Entries nord = entries({"RMK40_CABINET=nord"});
    ASSERT_EQ(nord.size(), std::size(expected)) << events(nord);
    for (std::size_t i = 0; i < nord.size(); ++i) {
        EXPECT_EQ(field(nord[i], "RMK40_EVENT"), expected[i].event) << events(nord);
        EXPECT_EQ(field(nord[i], "PRIORITY"), expected[i].priority) << expected[i].event;
        EXPECT_EQ(field(nord[i], "RMK40_SOURCE"), expected[i].source) << expected[i].event;
        EXPECT_EQ(field(nord[i], "MESSAGE"), expected[i].message);
    }
    EXPECT_EQ(field(entries({"RMK40_EVENT=reload"}).front(), "MESSAGE"),
              "SIGHUP: configuration re-read: nothing changed");
    EXPECT_EQ(field(entries({"RMK40_EVENT=stop"}).front(), "MESSAGE"), "SIGTERM: stopped, 1 cabinets let go");
    // Nothing beside the journal.
    EXPECT_EQ(daemon_.Log(), "");
}

}  // namespace
}  // namespace rmk40::test
