/*
 * Checks the rule that decides when a cabinet counts as lost and when to try it again. Each tick
 * reports an outcome, a loss makes re-initialisation attempts due at certain times, and a
 * successful attempt returns the watch to normal. The times are plain numbers passed in by the
 * tests, so minutes of retries run without waiting.
 */
#include "cabinet/AnswerWatch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rmk40::cabinet {
namespace {

using namespace std::chrono_literals;
using Time = AnswerWatch::Time;

// A new watch is not answering, so tests about a loss first need this successful initialisation at
// time 0. EXPECT is used because ASSERT cannot stand in a function that returns a value.
AnswerWatch Connected()
{
    AnswerWatch watch;
    EXPECT_EQ(watch.reinitialised(true, 0ms), AnswerChange::Regained);
    return watch;
}

// 'a' answered, 'u' unanswered, 'g' port gone; returns the index of the tick
// that lost the cabinet, or -1.
int TickThatLoses(const std::string& ticks)
{
    AnswerWatch watch = Connected();
    for (size_t i = 0; i < ticks.size(); ++i) {
        // A letter other than 'a' and 'u' counts as a gone port.
        const TickOutcome outcome = ticks[i] == 'a' ? TickOutcome::Answered
            : ticks[i] == 'u'                       ? TickOutcome::Unanswered
                                                    : TickOutcome::PortGone;
        // Ticks are 2000 ms apart, so index 3 stands for 6000 ms.
        if (watch.tickEnded(outcome, Time(2000 * static_cast<int64_t>(i))) == AnswerChange::Lost) {
            EXPECT_FALSE(watch.answering());
            return static_cast<int>(i);
        }
        // Until the loss is reported the cabinet must still count as answering, also after a
        // single silent tick.
        EXPECT_TRUE(watch.answering()) << ticks << " at " << i;
    }
    return -1;
}

// In "auau" each answer clears the count, so two silent ticks do not add up. In "aauuu" the second
// silent one in a row, index 3, loses the cabinet. In "ug" the gone port does so without a second
// silent tick.
TEST(AnswerWatch, LossNeedsTwoSilentTicksInARowOrAGonePort)
{
    const struct {
        const char* ticks;
        int losingTick;
    } cases[] = {
        {"aaaa", -1}, {"u", -1}, {"uu", 1},  {"auau", -1}, {"auaua", -1},
        {"aauuu", 3}, {"g", 0},  {"aag", 2}, {"ug", 1},    {"uau", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TickThatLoses(c.ticks), c.losingTick) << c.ticks;
}

// The loss is at 0, so the attempts at 2, 4, 6 and 8 seconds fall into the first ten. At 10 that
// time is over, and the next attempt waits ten seconds from the last one: 8 + 10 = 18.
TEST(AnswerWatch, RetriesEveryTickForTenSecondsThenEveryTenSeconds)
{
    AnswerWatch watch = Connected();
    ASSERT_EQ(watch.tickEnded(TickOutcome::PortGone, 0ms), AnswerChange::Lost);
    std::vector<int64_t> attempts;
    for (int64_t t = 2000; t <= 60000; t += 2000) {
        if (watch.reinitialiseDue(Time(t))) {
            attempts.push_back(t / 1000);
            EXPECT_EQ(watch.reinitialised(false, Time(t)), AnswerChange::None);
        }
    }
    EXPECT_EQ(attempts, (std::vector<int64_t> {2, 4, 6, 8, 18, 28, 38, 48, 58}));
}

// Without an earlier loss the ten seconds run from the first attempt at 0. That gives one attempt
// a second from 0 to 9, then 9 + 10 = 19 and 29.
TEST(AnswerWatch, FirstConnectFailuresBackOffFromTheFirstAttempt)
{
    AnswerWatch watch;
    EXPECT_FALSE(watch.answering());
    std::vector<int64_t> attempts;
    for (int64_t t = 0; t <= 30000; t += 1000) {
        if (watch.reinitialiseDue(Time(t))) {
            attempts.push_back(t / 1000);
            watch.reinitialised(false, Time(t));
        }
    }
    EXPECT_EQ(attempts, (std::vector<int64_t> {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 19, 29}));
}

TEST(AnswerWatch, ARegainedCabinetStartsTheRuleAfresh)
{
    AnswerWatch watch = Connected();
    watch.tickEnded(TickOutcome::Unanswered, 0ms);
    ASSERT_EQ(watch.tickEnded(TickOutcome::Unanswered, 2000ms), AnswerChange::Lost);
    // An answered tick does not bring the cabinet back; that takes a successful re-initialisation.
    EXPECT_EQ(watch.tickEnded(TickOutcome::Answered, 4000ms), AnswerChange::None) << "no ticks count while lost";
    EXPECT_TRUE(watch.reinitialiseDue(30000ms));
    EXPECT_EQ(watch.reinitialised(true, 30000ms), AnswerChange::Regained);
    EXPECT_TRUE(watch.answering());
    // Nothing is due while the cabinet answers, even at the very time of the success.
    EXPECT_FALSE(watch.reinitialiseDue(30000ms));
    EXPECT_EQ(watch.tickEnded(TickOutcome::Unanswered, 32000ms), AnswerChange::None)
        << "a silent tick before the loss does not carry over";
    EXPECT_EQ(watch.tickEnded(TickOutcome::Unanswered, 34000ms), AnswerChange::Lost);
    // The loss at 34 seconds starts a new period of quick retries, so the tick two seconds later
    // is already due.
    EXPECT_TRUE(watch.reinitialiseDue(36000ms)) << "a new loss retries on every tick again";
}

}  // namespace
}  // namespace rmk40::cabinet
