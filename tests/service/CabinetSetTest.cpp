// The cabinets in step with a re-read configuration: a change of reactions
// alone goes to the running cabinet, any other change restarts it.

#include "service/CabinetSet.h"

#include <gtest/gtest.h>

namespace rmk40::service {
namespace {

// Counts its starts and the reactions it was handed.
struct Recorded {
    int starts = 0;
    std::vector<std::vector<CabinetReaction>> reactions;
};

class RecordingCabinet final : public RunningCabinet {
public:
    // CabinetSet builds a cabinet through the factory, so each construction counts as one start, a
    // restart included.
    explicit RecordingCabinet(Recorded& recorded) : recorded_(recorded) { ++recorded_.starts; }
    std::shared_ptr<const CabinetReport> report() const override { return std::make_shared<CabinetReport>(); }
    void setReactions(const std::vector<CabinetReaction>& reactions) override
    {
        recorded_.reactions.push_back(reactions);
    }

private:
    Recorded& recorded_;
};

// The name is c1 each time, so successive apply calls speak of the same cabinet and differ only in
// port and reactions.
CabinetConfig Cabinet(const std::string& port, std::vector<CabinetReaction> reactions = {})
{
    return {"c1", port, "", std::chrono::milliseconds(2000), std::move(reactions)};
}

TEST(CabinetSet, ChangedReactionsReachTheRunningCabinetAndAnyOtherChangeRestartsIt)
{
    // Declared before the set, since the cabinets the set owns hold a reference to it.
    Recorded recorded;
    CabinetSet set([&](const CabinetConfig&) { return std::make_unique<RecordingCabinet>(recorded); });
    set.apply({Cabinet("COM1")});
    const CabinetReaction page {SourceNamed("temperature"), {"/usr/local/bin/page"}};

    const CabinetChanges reacting = set.apply({Cabinet("COM1", {page})});
    EXPECT_EQ(reacting.reacting, std::vector<std::string> {"c1"});
    EXPECT_TRUE(reacting.started.empty());
    EXPECT_TRUE(reacting.stopped.empty());
    EXPECT_EQ(recorded.starts, 1);
    EXPECT_EQ(recorded.reactions, (std::vector<std::vector<CabinetReaction>> {{page}}));

    EXPECT_TRUE(set.apply({Cabinet("COM1", {page})}).reacting.empty()) << "the same reactions again change nothing";
    // The port differs and the reactions do not, so c1 is built anew and listed under started, not
    // reacting.
    const CabinetChanges moved = set.apply({Cabinet("COM2", {page})});
    EXPECT_EQ(moved.started, std::vector<std::string> {"c1"});
    EXPECT_TRUE(moved.reacting.empty());
    EXPECT_EQ(recorded.starts, 2);
    // Still the one call from the first change: the repeated apply handed over nothing, and the
    // restarted cabinet gets its reactions with the config given to the factory, not through
    // setReactions.
    EXPECT_EQ(recorded.reactions.size(), 1u);
}

}  // namespace
}  // namespace rmk40::service
