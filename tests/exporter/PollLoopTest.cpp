/*
 * Runs PollLoop against a scripted cabinet and records what it hands to its two callbacks, the
 * published status and the log lines. The loop takes one outcome per tick from ScriptedCabinet
 * while the test waits on what Recorder has gathered under its mutex. The script has to be filled
 * before start(), because the loop reads it without a lock. One test follows a cabinet through
 * failure, recovery and loss; the other checks that stop() cuts a long wait short.
 */
#include "exporter/PollLoop.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

namespace rmk40::exporter {
namespace {

using namespace std::chrono_literals;
using cabinet::AnswerChange;
using test::WaitFor;

// A cabinet played from a script of the watch's outcomes; when the script
// runs out its last entry repeats.
class ScriptedCabinet final : public PolledCabinet {
public:
    // Needs at least one entry before the first tick, since front() on an empty deque is
    // undefined.
    std::deque<cabinet::WatchOutcome> ticks;

    cabinet::WatchOutcome tick() override
    {
        cabinet::WatchOutcome outcome = ticks.front();
        if (ticks.size() > 1)
            ticks.pop_front();
        // None means no change, so the earlier state stays; a single unanswered poll does not make
        // the cabinet count as lost.
        if (outcome.Connection != AnswerChange::None)
            answering_ = outcome.Connection == AnswerChange::Regained;
        return outcome;
    }
    bool answering() const override { return answering_; }

private:
    bool answering_ = false;
};

const char* const kGoneHint = " \u2014 is the adapter plugged in, and RMK40_COMn set to its device?";

// A failed connect with the library's reason for the error (0: the port
// opened, the device was silent).
cabinet::WatchOutcome Failed(int error)
{
    cabinet::WatchOutcome outcome;
    outcome.Reinitialising = true;
    // The text has to equal what the test expects in the log, letter for letter, so both are built
    // from strerror and the same hint.
    const std::string why
        = error == 0 ? std::string() : "/dev/ttyUSB0: " + std::string(std::strerror(error)) + kGoneHint;
    outcome.Problem = cabinet::ConnectProblem {{"/dev/ttyUSB0", error, why}};
    return outcome;
}

// The reply and the change of state are set apart: Polled(false) is one lost reply, Polled(false,
// Lost) the one that tips the state.
cabinet::WatchOutcome Polled(bool answered, AnswerChange change = AnswerChange::None)
{
    cabinet::WatchOutcome outcome;
    outcome.Polled = true;
    outcome.Connection = change;
    if (answered)
        outcome.Answered = Snapshot {};
    return outcome;
}

// The loop fills this while the test reads it, so the readers lock and return copies. last() needs
// at least one publication.
struct Recorder {
    std::mutex mutex;
    std::vector<std::string> lines;
    std::vector<PollStatus> published;

    std::vector<std::string> log()
    {
        std::lock_guard lock(mutex);
        return lines;
    }
    PollStatus last()
    {
        std::lock_guard lock(mutex);
        return published.back();
    }
    size_t publications()
    {
        std::lock_guard lock(mutex);
        return published.size();
    }
};

TEST(PollLoop, LogsEachChangeOfStateOnceAndCountsFailures)
{
    ScriptedCabinet cabinet;
    const std::string gone = std::string("cannot open the port: /dev/ttyUSB0: ") + std::strerror(ENOENT) + kGoneHint;
    // The three ENOENT entries give one log line and the silent port a second. Regained gives the
    // third, Lost the fourth and the next Regained the fifth; the unanswered polls without a
    // change give none.
    cabinet.ticks = {Failed(ENOENT),
                     Failed(ENOENT),
                     Failed(ENOENT),
                     Failed(0),
                     Polled(true, AnswerChange::Regained),
                     Polled(false),
                     Polled(true),
                     Polled(false),
                     Polled(false, AnswerChange::Lost),
                     Polled(true, AnswerChange::Regained),
                     Polled(true)};
    Recorder recorder;
    PollLoop loop(
        cabinet, 1ms,
        [&](const PollStatus& s) {
            std::lock_guard lock(recorder.mutex);
            recorder.published.push_back(s);
        },
        [&](const std::string& line) {
            std::lock_guard lock(recorder.mutex);
            recorder.lines.push_back(line);
        });
    EXPECT_EQ(recorder.publications(), 0u);
    loop.start();
    EXPECT_GE(recorder.publications(), 1u) << "published at once, before the first tick";
    // The fifth line shows that the script has reached its last Regained. The final entry, an
    // answered poll, then repeats without adding failures, so the count stays fixed however many
    // ticks follow.
    ASSERT_TRUE(WaitFor([&] { return recorder.log().size() >= 5; }));
    ASSERT_TRUE(WaitFor([&] { return recorder.last().up; }));
    loop.stop();

    const std::vector<std::string> expected = {
        gone + "; retrying",         "no RMK40 answers on the port; retrying",
        "the cabinet answers",       "the cabinet stopped answering; re-initialising",
        "the cabinet answers again",
    };
    EXPECT_EQ(recorder.log(), expected);
    // Read without the mutex, which is possible only because the loop has been stopped.
    EXPECT_FALSE(recorder.published.front().up);
    const PollStatus last = recorder.last();
    EXPECT_TRUE(last.lastSuccess.has_value());
    // Four failed re-initialisations and three unanswered polls; the single
    // lost reply did not trip the rule.
    EXPECT_EQ(last.failures, 7u);
}

TEST(PollLoop, StopsPromptlyDuringALongInterval)
{
    ScriptedCabinet cabinet;
    cabinet.ticks = {Polled(true, AnswerChange::Regained)};
    std::atomic<int> ticks {0};
    PollLoop loop(
        cabinet, 3600s, [&](const PollStatus&) { ++ticks; }, [](const std::string&) {});
    loop.start();
    // Waiting for the second publication makes sure the loop is past its first tick, with an
    // hour's interval ahead, when stop() is called.
    ASSERT_TRUE(WaitFor([&] { return ticks >= 2; }));
    const auto before = std::chrono::steady_clock::now();
    loop.stop();
    EXPECT_LT(std::chrono::steady_clock::now() - before, 20s) << "stop wakes the loop instead of waiting an hour";
    EXPECT_EQ(ticks, 2) << "one publication at start, one tick";
}

}  // namespace
}  // namespace rmk40::exporter
