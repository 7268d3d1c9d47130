// The watch of one cabinet on a scripted device and virtual time: each tick
// of a sequence sets what the device answers and names what the tick's
// outcome must say.

#include "cabinet/CabinetWatch.h"

#include "cabinet/DemoDevice.h"
#include "tests/support/FakeDevice.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

namespace rmk40::cabinet {
namespace {

using namespace std::chrono_literals;

constexpr CabinetWatch::Time kTick = 2000ms;
// Fifteen marks, one per source, none set. The sequences below rely on the positions, counted from
// 0: humidity 0, temperature 1, phases 1 to 3 at 2 to 4 and digital input 1 at 11.
constexpr const char* kQuiet = "000000000000000";

// What the device answers on one tick. status nullptr: not one request is
// answered (a silent device); "": only the status query goes unanswered.
struct Step {
    const char* status;
    const char* expected;  // the outcome in Describe's words
    bool fan = false;
    bool opens = true;  // what a re-initialisation on this tick gets
};

// Dereferences the lookup unchecked, so the name must exist. The reaction rows store the address
// of the result, which therefore has to be the lasting entry and not a copy.
const AlarmSource& Named(std::string_view name)
{
    return *SourceNamed(name);
}

// The outcome as words: "answered", "lost", "regained", "begins:<source>",
// "stands:<source>", "ends:<source>", "react:<command line>" (the arguments
// joined by blanks), "react-end:<...>" for a reaction to the end,
// "fan=on|off", "security=...", "digital1=...", "record", "problem:silent"
// or "problem:<errno>".
std::string Describe(const WatchOutcome& o)
{
    // The order of the words is part of what the tests compare, for example "regained" before
    // "answered" but "lost" after it. An outcome with nothing to tell gives an empty text.
    std::vector<std::string> words;
    if (o.Connection == AnswerChange::Regained)
        words.push_back("regained");
    if (o.Answered)
        words.push_back("answered");
    if (o.Connection == AnswerChange::Lost)
        words.push_back("lost");
    if (o.Problem)
        words.push_back("problem:" + (o.Problem->DeviceSilent() ? "silent" : std::to_string(o.Problem->Port.Error)));
    for (const AlarmEvent& e : o.Alarms.Events) {
        const char* kind = e.What == AlarmEvent::Kind::Begins ? "begins:"
            : e.What == AlarmEvent::Kind::Stands              ? "stands:"
                                                              : "ends:";
        words.push_back(kind + std::string(e.Source->MachineName));
    }
    for (const DueReaction& r : o.Reactions) {
        // A row may have a command line, separate arguments or both; with no command line the
        // first argument gets no blank before it, so {"/usr/bin/page", "phase3"} reads
        // "/usr/bin/page phase3".
        std::string program = r.CommandLine;
        for (const std::string& argument : r.Arguments)
            program += (program.empty() ? "" : " ") + argument;
        words.push_back((r.What == AlarmEvent::Kind::Ends ? "react-end:" : "react:") + program);
    }
    for (const OutputChange& c : o.Outputs) {
        const char* name = c.Which == Output::Fan ? "fan" : c.Which == Output::SecurityAlarm ? "security" : "digital1";
        words.push_back(std::string(name) + (c.On ? "=on" : "=off"));
    }
    if (o.RecordingDue)
        words.push_back("record");
    std::string text;
    for (const std::string& w : words)
        text += (text.empty() ? "" : " ") + w;
    return text;
}

struct Sequence {
    const char* name;
    std::vector<Step> steps;
    RecordingPlan recording {};
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the bytes of
// the struct.
void PrintTo(const Sequence& sequence, std::ostream* out)
{
    *out << sequence.name;
}

// Serves both the sequences and the single tests below. The single ones are TEST_F and must not
// call GetParam(), which has no value there.
class CabinetWatchTest : public ::testing::TestWithParam<Sequence> {
protected:
    // Sets what the device will answer, so it has to come before the Connect() or Tick() it is
    // meant for; the clock is not touched. With status "" only the status is missing: temperature
    // and humidity still answer 23 and 45, which is why such a tick counts as answered.
    void Play(const Step& step)
    {
        const bool silent = step.status == nullptr;
        device_.SetStatus(silent ? "" : step.status);
        device_.temperature = silent ? rmk40::Answer<int>() : rmk40::Answer<int>(23);
        device_.humidity = silent ? rmk40::Answer<int>() : rmk40::Answer<int>(45);
        device_.outputs[Output::Fan] = step.fan;
        device_.opens = step.opens;
    }

    // Declared before watch_ because members are initialised in this order and watch_ is handed
    // device_ and callbacks that use the others.
    test::FakeDevice device_;
    CabinetWatch::Time now_ {0};
    std::vector<std::string> probedAfter_;  // the last device request when the probe ran
    CabinetWatch watch_ {device_, 1, [this] { return now_; },
                         [this](int portIndex) {
                             const auto requests = device_.TakeRequests();
                             probedAfter_.push_back(requests.empty() ? "" : requests.back());
                             // Error 0 means the port itself is no obstacle, so the problem is
                             // told as a silent device.
                             return PortProbe {"/dev/ttyS" + std::to_string(portIndex), 0, {}};
                         }};
};

// Connects on a quiet cabinet, which sets the state the first tick is compared with, then plays
// one step per tick. Each step moves the clock, scripts the device and only then ticks.
TEST_P(CabinetWatchTest, EachTickYieldsItsOutcome)
{
    const Sequence& sequence = GetParam();
    // A row holds the source, command line, enabled flag, arguments and whether the end of the
    // alarm reacts too. Humidity and digital1 are switched off and phase1 has nothing to run, so
    // these three bring no reaction; phase3 is the one that also reacts to the end.
    watch_.SetReactions({
        {&Named("temperature"), "/usr/local/bin/temp-alarm", true, {}, false},
        {&Named("humidity"), "/usr/local/bin/hum-alarm", false, {}, false},
        {&Named("phase1"), "", true, {}, false},
        {&Named("phase2"), "/usr/local/bin/phase-alarm -n 2", true, {}, false},
        {&Named("phase3"), "", true, {"/usr/bin/page", "phase3"}, true},
        {&Named("digital1"), "", false, {"/usr/bin/page", "digital1"}, true},
    });
    watch_.SetRecording(sequence.recording);
    Play({kQuiet, ""});
    ASSERT_EQ(watch_.Connect(), std::nullopt);
    for (std::size_t i = 0; i < sequence.steps.size(); ++i) {
        const Step& step = sequence.steps[i];
        now_ += kTick;
        Play(step);
        EXPECT_EQ(Describe(watch_.Tick()), step.expected) << sequence.name << ", tick " << i + 1;
    }
}

const RecordingPlan kShortest {true, RecordingPlan::PollingCycleInterval};

// Steps read status, expected words, fan, opens. One unanswered tick is passed over, a second in a
// row gives "lost", and an answered one between them starts the count again. After an outage the
// new status is compared with the last answered one: humidity before and phase2 after give
// "ends:humidity begins:phase2" on the regaining tick, while an unchanged temperature gives no
// event. "stands" appears when the status has changed elsewhere. The silent step in the fan
// sequence reads off, yet the next answered tick reports no change.
INSTANTIATE_TEST_SUITE_P(
    Sequences, CabinetWatchTest,
    ::testing::Values(
        Sequence {"LostAfterTwoUnansweredTicks",
                  {{kQuiet, "answered"}, {nullptr, ""}, {nullptr, "lost"}, {nullptr, "problem:silent", false, false}}},
        Sequence {"OneLostReplyIsNotCounted",
                  {{kQuiet, "answered"}, {nullptr, ""}, {kQuiet, "answered"}, {nullptr, ""}, {kQuiet, "answered"}}},
        Sequence {"ATickWithAnyAnswerCounts", {{"", "answered"}, {"", "answered"}, {nullptr, ""}, {"", "answered"}}},
        Sequence {"RegainedComparesTheFirstAnsweredStatusWithTheLastAnsweredOne",
                  {{"010000000000000", "answered begins:temperature react:/usr/local/bin/temp-alarm"},
                   {nullptr, ""},
                   {nullptr, "lost"},
                   {nullptr, "problem:silent", false, false},
                   {"010000000000000", "regained answered"},
                   {"000000000000000", "answered ends:temperature"}}},
        Sequence {
            "BeginsAndEndsAcrossAnOutageAreToldOnce",
            {{"100000000000000", "answered begins:humidity"},
             {nullptr, ""},
             {nullptr, "lost"},
             {"000100000000000", "regained answered ends:humidity begins:phase2 react:/usr/local/bin/phase-alarm -n 2"},
             {"000100000000000", "answered"}}},
        Sequence {"ReactionsOnlyForEnabledRowsWithACommandAtTheBegin",
                  {{"111000000000000",
                    "answered begins:humidity begins:temperature begins:phase1 "
                    "react:/usr/local/bin/temp-alarm"},
                   {"111000000000000", "answered"},
                   {"111100000000000",
                    "answered stands:humidity stands:temperature stands:phase1 begins:phase2 "
                    "react:/usr/local/bin/phase-alarm -n 2"}}},
        Sequence {"ARowWithArgumentsThatAsksForTheEndReactsToBoth",
                  {{"000010000001000", "answered begins:phase3 begins:digital1 react:/usr/bin/page phase3"},
                   {"000010000000000", "answered stands:phase3 ends:digital1"},
                   {"000000000000000", "answered ends:phase3 react-end:/usr/bin/page phase3"}}},
        Sequence {"OutputChangesAgainstTheLastAnsweredTick",
                  {{kQuiet, "answered fan=on", true},
                   {kQuiet, "answered", true},
                   {nullptr, "", false},
                   {kQuiet, "answered", true},
                   {kQuiet, "answered fan=off", false}}},
        Sequence {"RecordingDueOnAnsweredTicksAtTheShortestInterval",
                  {{kQuiet, "answered record"}, {nullptr, ""}, {"", "answered record"}},
                  kShortest},
        Sequence {"NoRecordingOfTheWatchAtALongerInterval",
                  {{kQuiet, "answered"}},
                  RecordingPlan {true, std::chrono::milliseconds(30000)}},
        Sequence {"NoRecordingWhileTheRecordingIsOff",
                  {{kQuiet, "answered"}},
                  RecordingPlan {false, RecordingPlan::PollingCycleInterval}}),
    [](const ::testing::TestParamInfo<Sequence>& info) { return std::string(info.param.name); });

// Port 3 goes through to the probe, which answers EACCES for it alone, so the problem is the
// port's and not a silent device.
TEST_F(CabinetWatchTest, TheProblemOfAFailedInitialisationIsProbedWithThePortLetGo)
{
    CabinetWatch watch(
        device_, 3, [this] { return now_; },
        [&](int portIndex) {
            probedAfter_.push_back(device_.TakeRequests().back());
            return PortProbe {"/dev/ttyUSB0", portIndex == 3 ? EACCES : 0, "/dev/ttyUSB0: Permission denied"};
        });
    device_.opens = false;
    const std::optional<ConnectProblem> problem = watch.Connect();
    ASSERT_TRUE(problem.has_value());
    EXPECT_FALSE(problem->DeviceSilent());
    EXPECT_EQ(problem->Port.Error, EACCES);
    now_ += kTick;
    EXPECT_EQ(Describe(watch.Tick()), "problem:" + std::to_string(EACCES));
    EXPECT_EQ(probedAfter_, (std::vector<std::string> {"Close", "Close"}))
        << "a silent device's failed initialisation keeps the port: it is closed before the probe looks";
}

TEST_F(CabinetWatchTest, ForgettingTheAlarmsMakesAStandingOneBeginAndReactAnew)
{
    watch_.SetReactions({{&Named("temperature"), "/usr/local/bin/temp-alarm", true, {}, false}});
    Play({"010000000000000", ""});
    ASSERT_EQ(watch_.Connect(), std::nullopt);
    EXPECT_EQ(Describe(watch_.Tick()), "answered begins:temperature react:/usr/local/bin/temp-alarm");
    EXPECT_EQ(watch_.Memory().AlarmState[1], 1);
    watch_.ForgetAlarms();
    EXPECT_EQ(watch_.Memory().AlarmState[1], 0);
    // The extra mark at position 9 makes this status differ from the last one; it brings no event
    // of its own. With the same text as before the tick would report nothing new.
    Play({"010000000100000", ""});
    EXPECT_EQ(Describe(watch_.Tick()), "answered begins:temperature react:/usr/local/bin/temp-alarm");
}

TEST_F(CabinetWatchTest, ForgettingTheAlarmsKeepsTheLastStatusProcessed)
{
    watch_.SetReactions({{&Named("temperature"), "/usr/local/bin/temp-alarm", true, {}, false}});
    Play({"010000000000000", ""});
    ASSERT_EQ(watch_.Connect(), std::nullopt);
    EXPECT_EQ(Describe(watch_.Tick()), "answered begins:temperature react:/usr/local/bin/temp-alarm");
    EXPECT_EQ(watch_.Memory().AlarmState[1], 1);
    EXPECT_STREQ(watch_.Memory().PreviousAlarmStatus, "010000000000000");
    watch_.ForgetAlarms();  // as the reactions dialog asks
    EXPECT_STREQ(watch_.Memory().PreviousAlarmStatus, "010000000000000");
    // ForgetAlarms() has cleared the alarm state, yet a status equal to the last one brings no
    // event; the begin comes only with the changed text in the next step.
    EXPECT_EQ(Describe(watch_.Tick()), "answered") << "the same status again is no news";
    Play({"010000000100000", ""});
    EXPECT_EQ(Describe(watch_.Tick()), "answered begins:temperature react:/usr/local/bin/temp-alarm");
}

TEST_F(CabinetWatchTest, TheIdentityIsReadAtTheConnectAndAgainWhenTheCabinetAnswersAgain)
{
    device_.identity[IdentityField::Serial] = "4711";
    device_.names[NamedInput::Digital1] = "Rauchmelder";
    Play({kQuiet, ""});
    ASSERT_EQ(watch_.Connect(), std::nullopt);
    ASSERT_TRUE(watch_.Identity().has_value());
    EXPECT_EQ(watch_.Identity()->Serial, "4711");
    now_ += kTick;
    EXPECT_FALSE(watch_.Tick().Identity.has_value()) << "only a (re-)initialisation reads it";

    Play({nullptr, ""});
    for (int tick = 0; tick < 2; ++tick) {
        now_ += kTick;
        watch_.Tick();
    }
    ASSERT_FALSE(watch_.Answering());
    ASSERT_TRUE(watch_.Identity().has_value()) << "kept through the outage";

    // Changed during the outage, so an identity kept from before can be told from one read again.
    device_.names[NamedInput::Digital1] = "Rauchmelder Keller";
    Play({kQuiet, ""});
    Answer<std::string> seenByTheFrontEnd;
    WatchOutcome back;
    // Stops at the regaining tick without fixing how many ticks that takes; the limit of 20 ends
    // the loop if the cabinet never returns.
    for (int tick = 0; tick < 20 && back.Connection != AnswerChange::Regained; ++tick) {
        now_ += kTick;
        // The callback runs inside Tick(). It dereferences the identity and the input's entry, so
        // both must be there by then, and the name it copies shows whether the re-reading came
        // first.
        back = watch_.Tick([&] { seenByTheFrontEnd = watch_.Identity()->Of(NamedInput::Digital1)->Name; });
    }
    ASSERT_EQ(back.Connection, AnswerChange::Regained);
    ASSERT_TRUE(back.Identity.has_value());
    EXPECT_EQ(back.Identity->Of(NamedInput::Digital1)->Name, "Rauchmelder Keller");
    EXPECT_EQ(seenByTheFrontEnd, "Rauchmelder Keller") << "read before the front end's own step";
}

// Answered() follows the last tick alone, while Answering() holds until a second unanswered tick
// in a row.
TEST_F(CabinetWatchTest, AnsweredOnlyWhileTheLastTickWasAnswered)
{
    Play({kQuiet, ""});
    ASSERT_EQ(watch_.Connect(), std::nullopt);
    EXPECT_TRUE(watch_.Answered()) << "the connect was answered";
    Play({nullptr, ""});
    now_ += kTick;
    watch_.Tick();
    EXPECT_TRUE(watch_.Answering()) << "one unanswered tick is within the grace";
    EXPECT_FALSE(watch_.Answered());
    Play({kQuiet, ""});
    now_ += kTick;
    watch_.Tick();
    EXPECT_TRUE(watch_.Answered());
}

// The demonstration's cabinet under the same watch: every tick answered, no
// alarm ever, the fan on while warm and off while cool.
TEST(CabinetWatchDemoTest, TheDemonstrationCycleTicksLikeACabinet)
{
    std::int32_t cycle = 40;
    DemoDevice demo(cycle, [](int) { return 0; });
    CabinetWatch::Time now {0};
    CabinetWatch watch(demo, 0, [&] { return now; });
    watch.SetReactions({{&Named("temperature"), "/usr/local/bin/temp-alarm", true, {}, false}});
    watch.SetRecording({true, RecordingPlan::PollingCycleInterval});
    ASSERT_EQ(watch.Connect(), std::nullopt);
    std::vector<std::string> outcomes;
    for (int tick = 1; tick <= 40; ++tick) {
        now += kTick;
        outcomes.push_back(Describe(watch.Tick()));
    }
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        const int tick = static_cast<int>(i) + 1;
        // The fan is on for ticks 1 to 19, off for 20 to 39 and on again at 40; only the ticks
        // where it changes name it. Each tick records, as the interval is the polling cycle.
        const char* expected = tick == 1 || tick == 40 ? "answered fan=on record"
            : tick == 20                               ? "answered fan=off record"
                                                       : "answered record";
        EXPECT_EQ(outcomes[i], expected) << "tick " << tick;
    }
    EXPECT_EQ(watch.Memory().AlarmState, AlarmStateTable {});
    EXPECT_TRUE(watch.Answered());
}

}  // namespace
}  // namespace rmk40::cabinet
