/*
 * Checks how a sequence of alarm status texts becomes events that begin, stand or end. A table of
 * short sequences runs through a fake device and the tracker, and each result is written as a
 * compact text for comparison. Two further tests feed status texts directly and look at the memory
 * the tracker works on: the last processed text and the state of each position. Both parts matter,
 * since the text decides whether there is news and the state decides which event it is.
 */
#include "cabinet/AlarmTracker.h"

#include "tests/support/FakeDevice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rmk40 {
namespace {

// One tick: the status the device answers ("" for no answer) and what the
// tracker yields, written as "-" for no change, "." for a change without
// events, else events like "B0 S1 E14" (begins, stands, ends at a position).
struct Tick {
    // One mark per position, position 0 first, fifteen in all for a valid status.
    const char* status;
    const char* expected;
};

struct TransitionCase {
    const char* name;
    std::vector<Tick> ticks;
};

// Writes a change in the notation of Tick. Events keep the tracker's order, so the expected texts
// depend on that order too.
std::string Describe(const AlarmChange& change)
{
    // Keeps "no news" apart from a processed status without events, which ends up as "." below.
    if (!change.Changed)
        return "-";
    std::string text;
    for (const AlarmEvent& event : change.Events) {
        if (!text.empty())
            text += ' ';
        text += event.What == AlarmEvent::Kind::Begins ? 'B' : event.What == AlarmEvent::Kind::Stands ? 'S' : 'E';
        text += std::to_string(event.Source->Position);
    }
    return text.empty() ? "." : text;
}

// In the row with a second alarm, "100000000000000" begins position 0. "110000000000000" then
// differs from it, so position 0 is told again as standing and position 1 begins: "S0 B1". The
// same text once more gives "-", so a standing alarm is repeated on a change and not on each tick.
const TransitionCase kTransitions[] = {
    {"first tick with only humidity", {{"100000000000000", "B0"}}},
    {"first quiet tick is a change without events", {{"000000000000000", "."}}},
    {"unchanged status is no news", {{"100000000000000", "B0"}, {"100000000000000", "-"}}},
    {"second alarm while the first stands",
     {{"100000000000000", "B0"}, {"110000000000000", "S0 B1"}, {"110000000000000", "-"}}},
    {"an alarm ends", {{"010000000000000", "B1"}, {"000000000000000", "E1"}}},
    {"unanswered query is no news and keeps the standing alarm",
     {{"100000000000000", "B0"}, {"", "-"}, {"100000000000000", "-"}, {"000000000000000", "E0"}}},
    {"positions 9 and 10 alone are a change without events",
     {{"000000000000000", "."}, {"000000000110000", "."}, {"000000000000000", "."}}},
    {"positions 9 and 10 do not silence the others' beeps", {{"000000000000001", "B14"}, {"000000000100001", "S14"}}},
    {"phase 3 marked X ends its alarm like a 0",
     {{"000010000000000", "B4"}, {"0000X0000000000", "E4"}, {"000010000000000", "B4"}}},
    {"a mark that is no status mark makes the text no news", {{"000000000001000", "B11"}, {"000000000007000", "-"}}},
    {"every evaluated source in the cycle's order",
     {{"111111111111111", "B0 B1 B2 B3 B4 B5 B6 B7 B8 B11 B12 B13 B14"},
      {"000000000000000", "E0 E1 E2 E3 E4 E5 E6 E7 E8 E11 E12 E13 E14"}}},
    {"a text that is no status is no news",
     {{"000000000000001", "B14"}, {"01", "-"}, {"077", "-"}, {"0000000000000010", "-"}, {"10000000000000?", "-"}}},
};

// Each row gets its own memory, tracker and device, so ticks build on one another within a row but
// not across rows.
TEST(AlarmTracker, Transitions)
{
    for (const TransitionCase& c : kTransitions) {
        SCOPED_TRACE(c.name);
        // Declared before the tracker, which works on it and must not outlive it.
        AlarmMemory memory;
        AlarmTracker tracker(memory);
        test::FakeDevice device;
        for (const Tick& tick : c.ticks) {
            device.SetStatus(tick.status);
            EXPECT_EQ(Describe(tracker.Track(device.ReadAlarmStatus())), tick.expected) << "status " << tick.status;
        }
    }
}

TEST(AlarmTracker, KeepsTheProcessedTextAndTheStateInItsMemory)
{
    AlarmMemory memory;
    AlarmTracker tracker(memory);
    tracker.Track(AlarmStatus::FromText("1000X0000000000"));
    // The text is kept as it came, with the X, while the state table holds 0 for that position: an
    // input marked X has no alarm.
    EXPECT_STREQ(memory.PreviousAlarmStatus, "1000X0000000000");
    EXPECT_EQ(memory.AlarmState[0], 1);
    EXPECT_EQ(memory.AlarmState[4], 0);

    tracker.Track(AlarmStatus::FromText(""));
    EXPECT_STREQ(memory.PreviousAlarmStatus, "1000X0000000000") << "an unanswered query is not processed";
}

// After the alarms are forgotten, a standing alarm begins anew at the next
// changed status only, and an alarm that ended meanwhile gets no end.
TEST(AlarmTracker, ForgottenAlarmsBeginAnewAtTheNextChange)
{
    AlarmMemory memory;
    AlarmTracker tracker(memory);
    // Has to succeed, because what follows needs positions 0 and 1 both standing.
    ASSERT_EQ(Describe(tracker.Track(AlarmStatus::FromText("110000000000000"))), "B0 B1");
    tracker.ForgetAlarms();
    EXPECT_EQ(memory.AlarmState, AlarmStateTable {});
    // Forgetting clears the states but not the previous text, so the same status is still no news.
    EXPECT_EQ(Describe(tracker.Track(AlarmStatus::FromText("110000000000000"))), "-");
    // The text changes now. Position 0 is set with a cleared state and so begins; position 1 is
    // clear in both, so there is no "E1".
    EXPECT_EQ(Describe(tracker.Track(AlarmStatus::FromText("100000000000000"))), "B0");
}

}  // namespace
}  // namespace rmk40
