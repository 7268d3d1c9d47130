// The live stream: a page gets every cabinet's state at once, then only what
// changed with each published report, and the event lines; a page that
// went is forgotten. Nothing here asks a cabinet anything.

#include "service/web/LiveBoard.h"

#include "FakeDirectory.h"
#include "http/EventStream.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

namespace rmk40::test {
namespace {

using nlohmann::json;

// The stream's events so far, as (name, data) pairs.
std::vector<std::pair<std::string, json>> Events(http::EventStream& stream, std::string& pending)
{
    // Taking the bytes empties the stream, and they may end in the middle of an event. The rest
    // waits in `pending`, so each stream needs its own string kept from call to call.
    pending += stream.take().bytes;
    std::vector<std::pair<std::string, json>> events;
    // A blank line ends an event. Only finished blocks are cut off and parsed; what follows the
    // last blank line stays for the next call.
    for (std::size_t end; (end = pending.find("\n\n")) != std::string::npos;) {
        const std::string block = pending.substr(0, end);
        pending.erase(0, end + 2);
        std::string name, data;
        std::stringstream lines(block);
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("event: ", 0) == 0)
                name = line.substr(7);
            if (line.rfind("data: ", 0) == 0)
                data += line.substr(6);
        }
        // A block without data is skipped, as an empty text would make the JSON parser throw.
        if (!data.empty())
            events.emplace_back(name, json::parse(data));
    }
    return events;
}

TEST(LiveBoard, APageGetsTheStateThenOnlyWhatChanged)
{
    FakeDirectory cabinets;
    cabinets.set("cab1", AnsweringReport(), "Raum 1");
    cabinets.set("cab2", AnsweringReport(), "Raum 2");
    web::BoardStore store("");
    web::LiveBoard live(cabinets, store, std::chrono::hours(1), [](const std::string&) {});
    auto all = std::make_shared<http::EventStream>();
    auto one = std::make_shared<http::EventStream>();
    live.subscribe(all, std::nullopt);
    live.subscribe(one, std::string("cab2"));
    std::string allPending, onePending;
    // Read without waiting: the snapshot must be in the stream by the time subscribe returns.
    // Changes published later arrive in their own time, hence the wait further down.
    auto events = Events(*all, allPending);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].first, "snapshot");
    EXPECT_EQ(events[0].second["cabinets"].size(), 2u);
    events = Events(*one, onePending);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].second["cabinets"][0]["name"], "cab2");

    auto report = AnsweringReport();
    report->status.lastSuccess = std::chrono::system_clock::now();
    live.published("cab1", report);
    auto warm = AnsweringReport("010000000XX0000");
    warm->reading->Temperature = 41;
    // Two seconds after the report before, so the second one counts as a new answer and not as the
    // same one again.
    warm->status.lastSuccess = *report->status.lastSuccess + std::chrono::seconds(2);
    live.published("cab1", warm);
    live.happened({service::CabinetEvent::Kind::AlarmBegins, "cab1", &SourceOf(AlarmSourceKind::Temperature),
                   "Temperatur", ": Temperatur - Alarm !", "", std::chrono::system_clock::now()});
    std::vector<std::pair<std::string, json>> got;
    ASSERT_TRUE(WaitFor([&] {
        // Each poll empties the stream, so the events are gathered over all polls; a fresh list
        // each time could miss the count of three.
        for (auto& event : Events(*all, allPending))
            got.push_back(event);
        return got.size() >= 3;
    }));
    EXPECT_EQ(got[0].first, "cabinet");
    // The update also carries the new point for the chart, with the temperature in second place as
    // in the history's rows.
    EXPECT_EQ(got[0].second["sample"][1], 24);
    EXPECT_EQ(got[1].second["temperature"], 41);
    EXPECT_EQ(got[1].second["alarms"], json::array({"Temperatur"}));
    // The second update is measured against the report published just before it, so only what the
    // warmer reading touched is sent.
    EXPECT_FALSE(got[1].second.contains("humidity")) << "unchanged";
    EXPECT_FALSE(got[1].second.contains("thresholds")) << "unchanged";
    EXPECT_EQ(got[2].first, "event");
    // The event's text begins with a colon and a space; the line on the page comes without them.
    EXPECT_EQ(got[2].second["line"]["text"], "Temperatur - Alarm !");
    // Looked at only once the other page has all three events, because an empty stream right after
    // publishing would prove little.
    EXPECT_TRUE(Events(*one, onePending).empty()) << "cab2's page hears nothing of cab1";

    // A page that went is forgotten at the next report.
    all->detach();
    // Detaching alone is not what the test relies on: the report makes the board notice. It does
    // so in its own time, so the count is waited for, and the one left is cab2's page.
    live.published("cab1", report);
    EXPECT_TRUE(WaitFor([&] { return live.streamCount() == 1; }));
}

}  // namespace
}  // namespace rmk40::test
