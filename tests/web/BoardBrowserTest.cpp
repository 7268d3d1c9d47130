// The web board in a real browser: Debian's chromium, driven by
// board-test.mjs (puppeteer-core, axe-core), against rmk40d with three
// simulated cabinets. The script asks for what only this side can do
// (a simulator's command, stopping and starting it or the daemon) by
// "ACTION" lines; each scenario is one test. Without chromium or the
// script's packages the tests skip here and fail under CI.

#include "tests/support/LocalHttp.h"
#include "tests/support/RealPeer.h"
#include "tests/support/ServedDaemon.h"
#include "tests/support/SimulatedCabinet.h"
#include "tests/support/WaitFor.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>

namespace rmk40::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kScripts = RMK40_WEB_TEST_DIR;
constexpr const char* kChromium = "/usr/bin/chromium";

// Looks for the packages where npm ci puts them, so a checkout without that step counts as having
// no browser.
bool BrowserHere()
{
    return fs::exists(kChromium) && fs::exists(kScripts / "node_modules" / "puppeteer-core")
        && fs::exists(kScripts / "node_modules" / "axe-core");
}

// SetUp brings up the simulators, then the daemon that polls them. Run() starts the script and
// hands its requests to act(), which changes the simulators or the daemon while the browser stays
// open. Failed expectations in act() fail the test even when the script reports PASS.
class BoardBrowser : public ::testing::Test {
protected:
    void SetUp() override
    {
        RMK40_REQUIRE_PEER(BrowserHere(), "chromium and tests/web's packages (npm ci in tests/web)");
        // Each cabinet has values of its own, so one shown under the wrong name can be told apart.
        const struct {
            const char* name;
            int temperature, humidity;
        } cabinets[] = {{"cab1", 21, 41}, {"cab2", 22, 42}, {"cab3", 23, 43}};
        std::string tables;
        for (const auto& c : cabinets) {
            auto sim = std::make_unique<SimulatedCabinet>(RMK40SIM_PROGRAM, daemon_.Folder() / c.name);
            ASSERT_TRUE(sim->start()) << c.name;
            // Set before the daemon starts, so that its first readings already have these values.
            ASSERT_EQ(sim->send("temp " + std::to_string(c.temperature)).rfind("OK", 0), 0u);
            ASSERT_EQ(sim->send("hum " + std::to_string(c.humidity)).rfind("OK", 0), 0u);
            tables += ServedDaemon::CabinetTable(c.name, sim->link().string(), std::string("Raum ") + c.name);
            sims_[c.name] = std::move(sim);
        }
        // The password "secret" for both; only board has rights.
        const std::string hash = "$y$j9T$RnuCt/AlZtwc9MgnszBN2.$Pv0xrak9xf7TQiZWOx9l7Zp.eW1YHDHZ1mzHbJxJWR3";
        tables += ServedDaemon::UserTable("board", hash, "actions = [\"SET\"]\ninstcmds = [\"all\"]\n")
            + ServedDaemon::UserTable("reader", hash, "");
        // The state directory lies in the fixture's scratch folder, so a daemon started again
        // within the test finds what the one before it saved.
        daemon_.WriteConfig(tables, "state_directory = \"" + (daemon_.Folder() / "state").string() + "\"\n");
        ASSERT_TRUE(daemon_.Launch());
        // Launch() does not wait for the daemon to serve, so the test must not begin before this
        // holds.
        ASSERT_TRUE(AllAnswering()) << daemon_.Log();
    }

    // GoogleTest calls this even after SetUp failed or skipped, so the daemon may never have been
    // launched and sims_ may hold just some of the cabinets.
    void TearDown() override
    {
        daemon_.Stop();
        for (auto& [name, sim] : sims_)
            sim->stop();
    }

    bool AllAnswering()
    {
        return WaitFor([&] {
            const auto reply = HttpRequest(daemon_.httpPort, "GET", "/api/overview");
            if (!reply || reply->status != 200)
                return false;
            // With exceptions turned off, a malformed body gives a discarded value, which is no
            // array, and the wait goes on.
            const json states = json::parse(reply->body, nullptr, false);
            if (!states.is_array() || states.size() != sims_.size())
                return false;
            for (const json& state : states)
                if (state.value("answering", false) != true || state.value("temperature", json()).is_null())
                    return false;
            return true;
        });
    }

    // Runs the scenario, carrying out its actions; its last line says how
    // it went.
    void Run(const std::string& scenario)
    {
        ChildOptions options;
        options.set = {"BOARD_URL=http://127.0.0.1:" + std::to_string(daemon_.httpPort),
                       "GALLERY_DIR=" + std::string(RMK40_GALLERY_DIR), std::string("CHROMIUM=") + kChromium};
        ChildProgram script({"node", (kScripts / "board-test.mjs").string(), scenario}, options);
        std::string verdict;
        // The 240 seconds are given anew for each line, so they do not limit the scenario as a
        // whole.
        while (const auto line = script.NextLine(std::chrono::seconds(240))) {
            if (line->rfind("ACTION ", 0) == 0)
                act(line->substr(7));
            else if (line->rfind("INFO ", 0) == 0)
                std::printf("%s\n", line->c_str() + 5);
            else
                verdict = *line;
        }
        const int status = script.Finish();
        // Lines other than ACTION and INFO overwrite the verdict, so any such line after PASS
        // fails the test, and so does a script that prints none.
        EXPECT_EQ(verdict, "PASS") << script.Errors() << "\n" << daemon_.Log();
        EXPECT_EQ(status, 0);
    }

    // Runs between two reads of the script's output and sends nothing back, so the script has to
    // see the effect for itself. A cabinet name not in sims_ makes at() throw, which ends the test
    // as failed.
    void act(const std::string& request)
    {
        std::istringstream words(request);
        std::string what, cabinet;
        words >> what;
        if (what == "sim") {
            words >> cabinet;
            std::string command;
            // The rest of the line is the command, blanks included: "sim cab1 temp 30" sends "temp
            // 30" to cab1.
            std::getline(words >> std::ws, command);
            EXPECT_EQ(sims_.at(cabinet)->send(command).rfind("OK", 0), 0u) << request;
        } else if (what == "stop") {
            words >> cabinet;
            sims_.at(cabinet)->stop();
        } else if (what == "start") {
            words >> cabinet;
            EXPECT_TRUE(sims_.at(cabinet)->start()) << request;
            // The new process does not have the values from SetUp. These are the ones cab3 had
            // there; another cabinet comes back with them instead of its own.
            sims_.at(cabinet)->send("temp 23");
            sims_.at(cabinet)->send("hum 43");
        } else if (what == "expect") {
            // expect CABINET KEY VALUE: the simulator's state comes to that.
            std::string key, value;
            words >> cabinet >> key >> value;
            // The message asks for the value again, so a failure shows what the simulator held
            // after the wait.
            EXPECT_TRUE(WaitFor([&] { return sims_.at(cabinet)->dumped(key) == value; }))
                << request << ": " << sims_.at(cabinet)->dumped(key);
        } else if (what == "save-and-stop-daemon") {
            daemon_.Stop();
        } else if (what == "start-daemon") {
            // Checks the launch alone; the script has to wait until the daemon answers again.
            EXPECT_TRUE(daemon_.Launch());
        } else {
            ADD_FAILURE() << "unknown action " << request;
        }
    }

    // Declared before sims_ and so destroyed after it: the simulators' folders lie inside the
    // daemon's scratch folder, which is removed with daemon_.
    ServedDaemon daemon_ {RMK40D_PROGRAM};
    std::map<std::string, std::unique_ptr<SimulatedCabinet>> sims_;
};

TEST_F(BoardBrowser, TheOverviewShowsEveryCabinetWithItsValuesInBothLanguagesAndSizes)
{
    // The name is passed to board-test.mjs as its argument. GoogleTest builds a new fixture for
    // each test, so no scenario starts with the state another left behind.
    Run("overview");
}

TEST_F(BoardBrowser, AnAlarmShowsOnBothPagesWithoutReloadAndEnds)
{
    Run("alarm");
}

TEST_F(BoardBrowser, AStoppedSimulatorShowsNoValuesUntilItIsBackAndTheChartKeepsTheGap)
{
    Run("stopped");
}

TEST_F(BoardBrowser, BothPagesHaveNoSeriousAccessibilityFindingInEitherLanguage)
{
    Run("accessible");
}

TEST_F(BoardBrowser, AWrongPasswordIsDelayedAsOnTheNutSideAndAGoodOneLeadsOn)
{
    Run("login-delay");
}

TEST_F(BoardBrowser, AThresholdSetFromThePageReachesTheSimulatorAndIsShownOnceConfirmed)
{
    Run("write");
}

TEST_F(BoardBrowser, AWriteWithoutTokenSessionOrRightChangesNothingOnTheSimulator)
{
    Run("refused");
}

TEST_F(BoardBrowser, TheLoginPageHasNoSeriousAccessibilityFindingInEitherLanguage)
{
    Run("login-accessible");
}

TEST_F(BoardBrowser, HistoryAndEventLinesOutlastARestartOfTheDaemon)
{
    // The start-daemon action writes no new configuration, so the second run has the same port,
    // users and state directory.
    Run("restart");
}

}  // namespace
}  // namespace rmk40::test
