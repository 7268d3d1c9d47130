// The cabinets in step with a re-read configuration: a change of reactions
// alone goes to the running cabinet, any other change restarts it.

#include "service/CabinetSet.h"
#include "service/WatchedCabinet.h"

#include "tests/support/FakeDevice.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <iterator>

namespace rmk40::service {
namespace {

// Counts its starts and the reactions it was handed.
struct Recorded {
    // Goes up once per constructed cabinet, so 2 after one restart.
    int starts = 0;
    // One entry per call of setReactions, each holding the whole list that was handed over.
    std::vector<std::vector<CabinetReaction>> reactions;
};

class RecordingCabinet final : public RunningCabinet {
public:
    // The set gets a cabinet by calling its factory, so counting constructions counts starts.
    explicit RecordingCabinet(Recorded& recorded) : recorded_(recorded) { ++recorded_.starts; }
    std::shared_ptr<const CabinetReport> report() const override { return std::make_shared<CabinetReport>(); }
    void setReactions(const std::vector<CabinetReaction>& reactions) override
    {
        recorded_.reactions.push_back(reactions);
    }

private:
    // Belongs to the test and outlives the cabinet, so the counts carry on when a restart replaces
    // one cabinet with the next.
    Recorded& recorded_;
};

// The name and interval are fixed, so two results differ only in the port or the reactions, the
// two changes the test tells apart.
CabinetConfig Cabinet(const std::string& port, std::vector<CabinetReaction> reactions = {})
{
    return {"c1", port, "", std::chrono::milliseconds(2000), std::move(reactions)};
}

TEST(CabinetSet, ChangedReactionsReachTheRunningCabinetAndAnyOtherChangeRestartsIt)
{
    Recorded recorded;
    // The factory ignores its configuration. What matters here is only how often it is called.
    CabinetSet set([&](const CabinetConfig&) { return std::make_unique<RecordingCabinet>(recorded); });
    set.apply({Cabinet("COM1")});
    const CabinetReaction page {SourceNamed("temperature"), {"/usr/local/bin/page"}};

    const CabinetChanges reacting = set.apply({Cabinet("COM1", {page})});
    EXPECT_EQ(reacting.reacting, std::vector<std::string> {"c1"});
    EXPECT_TRUE(reacting.started.empty());
    EXPECT_TRUE(reacting.stopped.empty());
    EXPECT_EQ(recorded.starts, 1);
    // One call with one reaction in it: the new list is handed over whole.
    EXPECT_EQ(recorded.reactions, (std::vector<std::vector<CabinetReaction>> {{page}}));

    EXPECT_TRUE(set.apply({Cabinet("COM1", {page})}).reacting.empty()) << "the same reactions again change nothing";
    // The reactions are the same as before and only the port differs, so this must count as a
    // restart and not as a change of reactions.
    const CabinetChanges moved = set.apply({Cabinet("COM2", {page})});
    EXPECT_EQ(moved.started, std::vector<std::string> {"c1"});
    EXPECT_TRUE(moved.reacting.empty());
    EXPECT_EQ(recorded.starts, 2);
    // Still the one call from before, as a restart does not go through setReactions.
    EXPECT_EQ(recorded.reactions.size(), 1u);
}

// The process's threads, from /proc.
std::ptrdiff_t Threads()
{
    // The kernel keeps one directory per thread there, and the empty braces are the end iterator.
    return std::distance(std::filesystem::directory_iterator("/proc/self/task"), {});
}

// Each on a fake device of its own, whatever the port says.
std::vector<CabinetConfig> Cabinets(int count)
{
    std::vector<CabinetConfig> configs;
    for (int i = 0; i < count; ++i)
        configs.push_back({"c" + std::to_string(i), "COM1", "", std::chrono::hours(1), {}});
    return configs;
}

// Also true for a set without cabinets, so it says something only after apply has filled the set.
bool AllAnswering(const CabinetSet& set)
{
    const std::vector<CabinetView> views = set.cabinets();
    return std::all_of(views.begin(), views.end(), [](const CabinetView& view) { return view.report->answering; });
}

TEST(CabinetSet, ManyCabinetsRunEachOnItsThreadTillTheyAreRemovedAndTakeWritesAtOnce)
{
    // Declared before the set and so destroyed after it, as the cabinets are given both.
    ReactionLauncher launcher;
    CabinetListeners listeners;
    CabinetSet set([&](const CabinetConfig& config) {
        auto device = std::make_unique<test::FakeDevice>();
        device->SetStatus("000000000XX0000");
        return std::make_unique<WatchedCabinet>(config, std::move(device), launcher, listeners);
    });
    // Taken before the first apply, so that the difference counts the cabinets' threads and no
    // others.
    const std::ptrdiff_t before = Threads();
    set.apply(Cabinets(200));
    ASSERT_TRUE(test::WaitFor([&] { return AllAnswering(set); }));
    EXPECT_EQ(Threads(), before + 200);

    // Cabinets(50) repeats c0 to c49 unchanged, so these run on, and c50 to c199 are the 150 that
    // stop.
    const CabinetChanges changes = set.apply(Cabinets(50));
    EXPECT_EQ(changes.stopped.size(), 150u);
    EXPECT_TRUE(changes.started.empty());
    EXPECT_TRUE(test::WaitFor([&] { return Threads() == before + 50; })) << "a removed cabinet's thread ends";

    // An hour's interval: only the write brings the kept cabinets' ticks.
    std::vector<std::future<bool>> taken;
    for (const CabinetConfig& config : Cabinets(50)) {
        // A std::promise cannot be copied. Sharing it makes the callback copyable and keeps the
        // promise alive until the answer comes, after this loop's pass has ended.
        auto promise = std::make_shared<std::promise<bool>>();
        taken.push_back(promise->get_future());
        EXPECT_TRUE(set.queueWrite(config.name, {ThresholdWrite {Threshold::TemperatureAlarm, 3}, [promise](bool ok) {
                                                     promise->set_value(ok);
                                                 }}));
    }
    for (auto& each : taken) {
        // Thirty seconds is far below the hour's interval, so an answer in that time shows that
        // the write did not wait for the next regular poll.
        ASSERT_EQ(each.wait_for(std::chrono::seconds(30)), std::future_status::ready);
        EXPECT_TRUE(each.get());
    }
}

}  // namespace
}  // namespace rmk40::service
