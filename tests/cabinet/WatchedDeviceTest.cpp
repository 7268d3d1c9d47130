#include "cabinet/WatchedDevice.h"

#include "tests/support/FakeDevice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rmk40::cabinet {
namespace {

using namespace std::chrono_literals;
using Time = WatchedDevice::Time;

constexpr Time kTick = 2000ms;

// A fake cabinet that answers like the simulator, or not at all.
class WatchedDeviceTest : public ::testing::Test {
protected:
    void Answer(bool on)
    {
        device_.SetStatus(on ? "000000000000000" : "");
        device_.temperature = on ? rmk40::Answer<int>(23) : NoAnswer;
        device_.humidity = on ? rmk40::Answer<int>(45) : NoAnswer;
        for (const Threshold which : {Threshold::Fan, Threshold::TemperatureAlarm, Threshold::HumidityAlarm})
            device_.thresholds[which] = on ? rmk40::Answer<int>(0) : NoAnswer;
        device_.phases = {on ? rmk40::Answer<int>(230) : NoAnswer, NoAnswer, NoAnswer};
    }

    WatchedTick TickAt(int n) { return watched_.Tick(kTick * n); }

    test::FakeDevice device_;
    WatchedDevice watched_ {device_, 2};
};

TEST_F(WatchedDeviceTest, OutcomeCountsAnyAnswerOfTheTick)
{
    Snapshot silent;
    EXPECT_EQ(OutcomeOf(silent), TickOutcome::Unanswered);

    const auto with = [](auto set) {
        Snapshot s;
        set(s);
        return OutcomeOf(s);
    };
    EXPECT_EQ(with([](Snapshot& s) { s.Status = AlarmStatus::FromText("0"); }), TickOutcome::Answered);
    EXPECT_EQ(with([](Snapshot& s) { s.Temperature = 0; }), TickOutcome::Answered);
    EXPECT_EQ(with([](Snapshot& s) { s.Humidity = 50; }), TickOutcome::Answered);
    EXPECT_EQ(with([](Snapshot& s) { s.Thresholds[2] = 1; }), TickOutcome::Answered);
    EXPECT_EQ(with([](Snapshot& s) { s.Phases[1] = 230; }), TickOutcome::Answered);
    // The outputs cannot tell silence from "off": they never count.
    EXPECT_EQ(with([](Snapshot& s) { s.Outputs.Fan = true; }), TickOutcome::Unanswered);
}

TEST_F(WatchedDeviceTest, SnapshotsOnlyFromAnsweredTicksAndLossAfterTwoSilentOnes)
{
    Answer(true);
    ASSERT_TRUE(watched_.Connect(0ms));
    EXPECT_EQ(device_.TakeRequests().front(), "Open 2");

    // '+' answered, '-' silent; the tick on which the cabinet counts as lost.
    struct Case {
        const char* ticks;
        int lostAt;
    };
    const Case cases[] = {{"+-+-+-+", -1}, {"+--", 2}, {"--", 1}};
    for (const Case& c : cases) {
        WatchedDevice watched(device_, 0);
        Answer(true);
        ASSERT_TRUE(watched.Connect(0ms));
        int lostAt = -1;
        for (int i = 0; c.ticks[i] != '\0'; ++i) {
            Answer(c.ticks[i] == '+');
            const WatchedTick tick = watched.Tick(kTick * (i + 1));
            EXPECT_EQ(tick.Answered.has_value(), c.ticks[i] == '+') << c.ticks << " at " << i;
            EXPECT_EQ(watched.LastTickAnswered(), c.ticks[i] == '+');
            EXPECT_FALSE(tick.Reinitialising);
            if (tick.Change == AnswerChange::Lost)
                lostAt = i;
        }
        EXPECT_EQ(lostAt, c.lostAt) << c.ticks;
        EXPECT_EQ(watched.Answering(), c.lostAt < 0) << c.ticks;
    }
}

TEST_F(WatchedDeviceTest, ALostCabinetIsClosedAndOpenedAgainOnTheSamePortThenPolled)
{
    Answer(true);
    ASSERT_TRUE(watched_.Connect(0ms));
    Answer(false);
    TickAt(1);
    ASSERT_EQ(TickAt(2).Change, AnswerChange::Lost);
    device_.TakeRequests();

    // The port comes back: close, open on the same index, the caller's reads,
    // then the tick's poll.
    Answer(true);
    const WatchedTick back = watched_.Tick(kTick * 3, [this] { device_.ReadName(NamedInput::Phase1); });
    EXPECT_TRUE(back.Reinitialising);
    EXPECT_EQ(back.Change, AnswerChange::Regained);
    ASSERT_TRUE(back.Answered.has_value());
    EXPECT_EQ(back.Answered->Temperature, 23);
    const auto requests = device_.TakeRequests();
    ASSERT_GE(requests.size(), 4u);
    EXPECT_EQ(requests[0], "Close");
    EXPECT_EQ(requests[1], "Open 2");
    EXPECT_EQ(requests[2], "ReadName 0");
    EXPECT_EQ(requests[3], "Status");
    EXPECT_TRUE(watched_.Answering());
}

// The schedule of the attempts is AnswerWatch's (tested there); the watched
// device adds that it attempts on exactly the ticks its watch says, closing
// first and opening on the same port, and asks nothing in between.
TEST_F(WatchedDeviceTest, AttemptsWhenTheWatchSaysEachClosingFirstAndAsksNothingBetween)
{
    Answer(true);
    ASSERT_TRUE(watched_.Connect(0ms));
    Answer(false);
    device_.opens = false;
    TickAt(1);
    ASSERT_EQ(TickAt(2).Change, AnswerChange::Lost);  // at 4 s
    device_.TakeRequests();

    // The same history told to a watch of its own.
    AnswerWatch watch;
    watch.reinitialised(true, 0ms);
    watch.tickEnded(TickOutcome::Unanswered, kTick * 1);
    watch.tickEnded(TickOutcome::Unanswered, kTick * 2);

    std::string attempts;  // one mark per tick from 6 s to 40 s
    std::string due;
    for (int n = 3; n <= 20; ++n) {
        const bool attemptDue = watch.reinitialiseDue(kTick * n);
        if (attemptDue)
            watch.reinitialised(false, kTick * n);
        due += attemptDue ? 'o' : '.';

        const WatchedTick tick = TickAt(n);
        EXPECT_FALSE(tick.Answered.has_value());
        EXPECT_EQ(tick.Change, AnswerChange::None);
        EXPECT_EQ(tick.Reinitialising, attemptDue) << "tick " << n;
        const auto requests = device_.TakeRequests();
        const bool attempted = !requests.empty();
        attempts += attempted ? 'o' : '.';
        // A failed open may leave the port held: each attempt closes first.
        if (attempted) {
            EXPECT_EQ(requests, (std::vector<std::string> {"Close", "Open 2"})) << "tick " << n;
        }
    }
    EXPECT_EQ(attempts, due);
    EXPECT_NE(due.find('.'), std::string::npos) << "the watch backs off within the ticks looked at";
}

TEST_F(WatchedDeviceTest, AFailedFirstConnectRetriesWithTheSameBackOff)
{
    device_.opens = false;
    EXPECT_FALSE(watched_.Connect(0ms));
    EXPECT_FALSE(watched_.Answering());
    device_.TakeRequests();
    EXPECT_TRUE(TickAt(1).Reinitialising);
    device_.opens = true;
    Answer(true);
    const WatchedTick tick = TickAt(2);
    EXPECT_EQ(tick.Change, AnswerChange::Regained);
    EXPECT_TRUE(tick.Answered.has_value());
}

}  // namespace
}  // namespace rmk40::cabinet
