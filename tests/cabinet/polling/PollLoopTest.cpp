#include "cabinet/polling/PollLoop.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

namespace rmk40::cabinet {
namespace {

using namespace std::chrono_literals;
using test::WaitFor;

// A cabinet played from a script of the watch's outcomes; when the script
// runs out its last entry repeats.
class ScriptedCabinet final : public PolledCabinet {
public:
    std::deque<cabinet::WatchOutcome> ticks;

    cabinet::WatchOutcome tick() override
    {
        cabinet::WatchOutcome outcome = ticks.front();
        if (ticks.size() > 1)
            ticks.pop_front();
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
    const std::string why
        = error == 0 ? std::string() : "/dev/ttyUSB0: " + std::string(std::strerror(error)) + kGoneHint;
    outcome.Problem = cabinet::ConnectProblem {{"/dev/ttyUSB0", error, why}};
    return outcome;
}

cabinet::WatchOutcome Polled(bool answered, AnswerChange change = AnswerChange::None)
{
    cabinet::WatchOutcome outcome;
    outcome.Polled = true;
    outcome.Connection = change;
    if (answered)
        outcome.Answered = Snapshot {};
    return outcome;
}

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
    ASSERT_TRUE(WaitFor([&] { return recorder.log().size() >= 5; }));
    ASSERT_TRUE(WaitFor([&] { return recorder.last().up; }));
    loop.stop();

    const std::vector<std::string> expected = {
        gone + "; retrying",         "no RMK40 answers on the port; retrying",
        "the cabinet answers",       "the cabinet stopped answering; re-initialising",
        "the cabinet answers again",
    };
    EXPECT_EQ(recorder.log(), expected);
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
    ASSERT_TRUE(WaitFor([&] { return ticks >= 2; }));
    const auto before = std::chrono::steady_clock::now();
    loop.stop();
    EXPECT_LT(std::chrono::steady_clock::now() - before, 20s) << "stop wakes the loop instead of waiting an hour";
    EXPECT_EQ(ticks, 2) << "one publication at start, one tick";
}

// A cabinet that always answers and notes which thread ticks it, on how
// large a stack.
class CountingCabinet final : public PolledCabinet {
public:
    std::atomic<int> ticks {0};
    std::atomic<pid_t> thread {0};
    std::atomic<std::size_t> stack {0};

    cabinet::WatchOutcome tick() override
    {
        thread = ::gettid();
        pthread_attr_t attributes;
        if (::pthread_getattr_np(::pthread_self(), &attributes) == 0) {
            std::size_t size = 0;
            ::pthread_attr_getstacksize(&attributes, &size);
            stack = size;
            ::pthread_attr_destroy(&attributes);
        }
        ++ticks;
        return Polled(true, ticks == 1 ? AnswerChange::Regained : AnswerChange::None);
    }
    bool answering() const override { return ticks > 0; }
};

struct CountedLoop {
    CountingCabinet cabinet;
    PollLoop loop;

    explicit CountedLoop(std::chrono::milliseconds interval)
        : loop(
            cabinet, interval, [](const PollStatus&) {}, [](const std::string&) {})
    {
    }
};

std::vector<std::unique_ptr<CountedLoop>> StartedLoops(int count, std::chrono::milliseconds interval)
{
    std::vector<std::unique_ptr<CountedLoop>> loops;
    for (int i = 0; i < count; ++i) {
        loops.push_back(std::make_unique<CountedLoop>(interval));
        loops.back()->loop.start();
    }
    return loops;
}

bool AllTicked(const std::vector<std::unique_ptr<CountedLoop>>& loops, int ticks)
{
    return std::all_of(loops.begin(), loops.end(), [ticks](const auto& l) { return l->cabinet.ticks >= ticks; });
}

bool ThreadLives(pid_t thread)
{
    return std::filesystem::exists("/proc/self/task/" + std::to_string(thread));
}

TEST(PollLoop, ManyLoopsKeepTickingAtTheirPeriod)
{
    // Half a second is the shortest period a cabinet may have, and the
    // first that the shared grid rounds.
    const auto loops = StartedLoops(200, 500ms);
    EXPECT_TRUE(WaitFor([&] { return AllTicked(loops, 4); }));
}

TEST(PollLoop, WokenLoopsTickAtOnceAndStoppedOnesLeaveNoThread)
{
    auto loops = StartedLoops(100, 3600s);
    ASSERT_TRUE(WaitFor([&] { return AllTicked(loops, 1); }));
    for (const auto& counted : loops)
        counted->loop.tickSoon();
    ASSERT_TRUE(WaitFor([&] { return AllTicked(loops, 2); })) << "a wake brings the tick, not the hour";

    std::vector<pid_t> threads;
    for (const auto& counted : loops) {
        threads.push_back(counted->cabinet.thread);
        EXPECT_TRUE(ThreadLives(threads.back()));
        EXPECT_LE(counted->cabinet.stack, 2u << 20) << "hundreds of poll threads on a bounded stack each";
    }
    for (auto& counted : loops)
        counted->loop.stop();
    EXPECT_TRUE(WaitFor([&] { return std::none_of(threads.begin(), threads.end(), ThreadLives); }));
    for (const auto& counted : loops)
        EXPECT_EQ(counted->cabinet.ticks, 2) << "no tick after the stop";
}

}  // namespace
}  // namespace rmk40::cabinet
