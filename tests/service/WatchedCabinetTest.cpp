#include "service/WatchedCabinet.h"

#include "tests/support/FakeDevice.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>

namespace rmk40::service {
namespace {

using rmk40::test::FakeDevice;

// What the device had been asked when the write finished, on the poll
// thread, which alone touches the fake.
struct Finished {
    bool taken = false;
    std::vector<std::string> requests;
};

// What the poll thread told, in its order.
class HeardEvents final : public CabinetListener {
public:
    void published(const std::string&, const std::shared_ptr<const CabinetReport>&) override { ++reports; }
    void happened(const CabinetEvent& event) override
    {
        std::lock_guard lock(mutex);
        events.push_back(event);
    }
    std::vector<CabinetEvent> heard()
    {
        std::lock_guard lock(mutex);
        return events;
    }

    std::atomic<int> reports = 0;
    std::mutex mutex;
    std::vector<CabinetEvent> events;
};

class WatchedCabinetTest : public ::testing::Test {
protected:
    WatchedCabinetTest()
    {
        device->SetStatus("000000000XX0000");
        device->temperature = 24;
        device->humidity = 45;
        device->names[NamedInput::Digital1] = "Rauchmelder";
    }

    void start(bool answers = true)
    {
        cabinet = std::make_unique<WatchedCabinet>(
            CabinetConfig {"cab1", "COM1", "", std::chrono::milliseconds(3600'000), {}}, std::move(owned), launcher,
            heard);
        if (answers) {
            ASSERT_TRUE(waitFor([&] { return cabinet->report()->answering; }));
        }
    }

    void silence()
    {
        device->SetStatus("");
        device->temperature = device->humidity = NoAnswer;
        device->thresholds.clear();
        device->opens = false;
    }

    void answerAgain()
    {
        device->SetStatus("000000000XX0000");
        device->temperature = 24;
        device->humidity = 45;
        device->opens = true;
    }

    std::vector<CabinetEvent::Kind> kinds()
    {
        std::vector<CabinetEvent::Kind> kinds;
        for (const CabinetEvent& event : heard.heard())
            kinds.push_back(event.kind);
        return kinds;
    }

    // One tick, brought by a write that leaves the readings alone.
    void tickOnce() { write({OutputWrite {Output::Digital1, false}, {}}); }

    // Ticks until the listener heard `kind`.
    bool tickUntilHeard(CabinetEvent::Kind kind)
    {
        return waitFor([&] {
            tickOnce();
            const auto heardKinds = kinds();
            return std::find(heardKinds.begin(), heardKinds.end(), kind) != heardKinds.end();
        });
    }

    // Writes once the cabinet answers, and what the device saw by its end.
    Finished write(CabinetWrite write)
    {
        auto promise = std::make_shared<std::promise<Finished>>();
        FakeDevice* fake = device;
        write.finished = [promise, fake](bool taken) { promise->set_value({taken, fake->TakeRequests()}); };
        // The cabinet's interval is an hour: only the write brings its tick.
        const int reports = heard.reports.load();
        EXPECT_TRUE(cabinet->queueWrite(std::move(write)));
        auto finished = promise->get_future();
        EXPECT_EQ(finished.wait_for(std::chrono::seconds(30)), std::future_status::ready);
        // The write finishes early in its tick; the tick's events and report
        // follow, and only then is the fake the test's again.
        EXPECT_TRUE(waitFor([&] { return heard.reports.load() > reports; }));
        return finished.get();
    }

    template <typename Condition>
    bool waitFor(Condition condition)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // The condition is tried before the clock, so one that already holds returns at once;
        // otherwise it is tried again about every 5 ms.
        while (!condition())
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return true;
    }

    ReactionLauncher launcher;
    HeardEvents heard;
    std::unique_ptr<FakeDevice> owned = std::make_unique<FakeDevice>();
    FakeDevice* device = owned.get();
    std::unique_ptr<WatchedCabinet> cabinet;
};

std::size_t Count(const std::vector<std::string>& requests, const std::string& request)
{
    return static_cast<std::size_t>(std::count(requests.begin(), requests.end(), request));
}

TEST_F(WatchedCabinetTest, AnOutputIsToggledAtMostTwiceUntilTheDeviceSaysTheWantedState)
{
    device->forced[Output::Fan] = true;  // forced by someone else, unknown to the service
    start();
    EXPECT_FALSE(cabinet->report()->forced[0].has_value());
    const std::string toggleFan = "Toggle " + std::to_string(static_cast<int>(Output::Fan));
    // The fan is already forced, so the first toggle takes it from true to false and the second
    // back to true: two requests.
    Finished forced = write({OutputWrite {Output::Fan, true}, {}});
    EXPECT_TRUE(forced.taken);
    EXPECT_EQ(Count(forced.requests, toggleFan), 2u);
    EXPECT_TRUE(waitFor([&] { return cabinet->report()->forced[0] == std::optional(true); }));

    Finished automatic = write({OutputWrite {Output::Fan, false}, {}});
    EXPECT_TRUE(automatic.taken);
    // The state is known to be true by now, so a single toggle reaches false.
    EXPECT_EQ(Count(automatic.requests, toggleFan), 1u);
    EXPECT_TRUE(waitFor([&] { return cabinet->report()->forced[0] == std::optional(false); }));
}

// A switch the device did not acknowledge leaves the output as it was: back
// to automatic is not done just because the device is not forced on.
TEST_F(WatchedCabinetTest, ASwitchTheDeviceDidNotAcknowledgeIsNotDone)
{
    start();
    ASSERT_TRUE(write({OutputWrite {Output::SecurityAlarm, true}, {}}).taken);
    device->acknowledges = false;  // between ticks the poll thread waits: the fake is the test's now
    for (const bool forced : {false, true})
        EXPECT_FALSE(write({OutputWrite {Output::SecurityAlarm, forced}, {}}).taken) << forced;
    EXPECT_EQ(cabinet->report()->forced[static_cast<std::size_t>(Output::SecurityAlarm)], std::optional(true));
}

TEST_F(WatchedCabinetTest, ThresholdsAndNamesGoToTheDeviceAndAreReadBack)
{
    start();
    Finished threshold = write({ThresholdWrite {Threshold::TemperatureAlarm, 2}, {}});
    EXPECT_TRUE(threshold.taken);
    EXPECT_EQ(Count(threshold.requests, "SetThreshold 1 2"), 1u);
    // The text is split after \xfc because the d is a hex digit and would otherwise join the
    // escape.
    Finished name = write({NameWrite {&SourceOf(AlarmSourceKind::DigitalInput, 1), NamedInput::Digital1,
                                      "Rauch S\xfc"
                                      "d"},
                           {}});
    EXPECT_TRUE(name.taken);
    EXPECT_TRUE(waitFor([&] {
        const auto report = cabinet->report();
        // Sources are compared by address, so SourceOf has to give the same object for the same
        // kind and number.
        for (const auto& [source, text] : report->identity->names)
            if (source == &SourceOf(AlarmSourceKind::DigitalInput, 1))
                return text
                    == "Rauch S\xfc"
                       "d";
        return false;
    }));
}

// Listeners hear each event once, with the input's stored name and the event
// log's text, and the first answer apart from one that comes back.
TEST_F(WatchedCabinetTest, ListenersHearEachEventOnceWithItsNameAndText)
{
    start();
    // A write is carried out before its tick's poll: the status is read after
    // it finished, and the fake is the test's again once the event was told.
    const auto tellAfterAWrite = [&](const char* status, std::size_t events) {
        device->SetStatus(status);
        write({ThresholdWrite {Threshold::TemperatureAlarm, 2}, {}});
        return waitFor([&] { return heard.heard().size() >= events; });
    };
    ASSERT_TRUE(tellAfterAWrite("000000000XX1000", 2));  // digital input 1
    ASSERT_TRUE(tellAfterAWrite("000000000XX0000", 3));
    const std::vector<CabinetEvent> events = heard.heard();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].kind, CabinetEvent::Kind::Answering);
    EXPECT_EQ(events[0].cabinet, "cab1");
    EXPECT_EQ(events[1].kind, CabinetEvent::Kind::AlarmBegins);
    EXPECT_EQ(events[1].source, &SourceOf(AlarmSourceKind::DigitalInput, 1));
    EXPECT_EQ(events[1].name, "Rauchmelder");
    EXPECT_NE(events[1].text.find("Rauchmelder"), std::string::npos) << events[1].text;
    EXPECT_EQ(events[2].kind, CabinetEvent::Kind::AlarmEnds);
    EXPECT_NE(events[2].text, events[1].text);
    EXPECT_GE(heard.reports.load(), 3);
}

// The answers stop on one tick; why shows on the next, whose
// re-initialisation fails: the loss is told once, then, with that reason.
TEST_F(WatchedCabinetTest, ALossIsToldOnceWithTheReasonTheReinitialisationFound)
{
    using Kind = CabinetEvent::Kind;
    start();
    silence();
    ASSERT_TRUE(tickUntilHeard(Kind::StoppedAnswering)) << kinds().size();
    for (int tick = 0; tick < 3; ++tick)
        tickOnce();
    answerAgain();
    ASSERT_TRUE(tickUntilHeard(Kind::AnsweringAgain));
    const std::vector<CabinetEvent> events = heard.heard();
    ASSERT_EQ(kinds(), (std::vector {Kind::Answering, Kind::StoppedAnswering, Kind::AnsweringAgain}));
    EXPECT_EQ(events[1].text, ": Verbindung zur RMK40 unterbrochen !");
    EXPECT_EQ(events[1].reason, "no RMK40 answers on the port");
    EXPECT_LE(events[1].when, events[2].when);
}

// As the board tells a start without an answer: once, with the reason, and
// the answer that comes later is the first one.
TEST_F(WatchedCabinetTest, ACabinetSilentFromItsStartIsToldOnceAsALoss)
{
    using Kind = CabinetEvent::Kind;
    silence();
    start(false);
    ASSERT_TRUE(tickUntilHeard(Kind::StoppedAnswering));
    for (int tick = 0; tick < 3; ++tick)
        tickOnce();
    answerAgain();
    ASSERT_TRUE(tickUntilHeard(Kind::Answering));
    EXPECT_EQ(kinds(), (std::vector {Kind::StoppedAnswering, Kind::Answering}));
    EXPECT_EQ(heard.heard().front().reason, "no RMK40 answers on the port");
}

TEST_F(WatchedCabinetTest, ASilentCabinetTakesNoWrite)
{
    start();
    device->SetStatus("");
    device->temperature = device->humidity = NoAnswer;
    device->thresholds.clear();
    device->opens = false;
    // Between ticks the poll thread waits: the fake is the test's now.
    ASSERT_TRUE(waitFor([&] {
        // Each write brings a tick; the watch's rule lets the cabinet go after a few.
        return !write({OutputWrite {Output::Digital1, true}, {}}).taken;
    }));
    EXPECT_TRUE(waitFor([&] { return !cabinet->report()->answering; }));
}

}  // namespace
}  // namespace rmk40::service
