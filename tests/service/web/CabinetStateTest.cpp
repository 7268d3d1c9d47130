// What the board shows of a cabinet: values with units, the lamps with the
// names it stores, and nothing it did not answer.

#include "service/web/CabinetState.h"

#include "FakeDirectory.h"

#include <gtest/gtest.h>

namespace rmk40::test {
namespace {

using nlohmann::json;

// An unknown source gives null. Indexing that temporary with a key yields null again, so a missing
// lamp fails the caller's comparison and does not throw.
json LampOf(const json& state, const std::string& source)
{
    for (const json& lamp : state["lamps"])
        if (lamp["source"] == source)
            return lamp;
    return nullptr;
}

TEST(CabinetState, AnAnsweringCabinetShowsWhatItAnswered)
{
    // Humidity in alarm, phase 3 not there, the fan output on.
    auto report = AnsweringReport("1000X0000XX0000");
    report->reading->Outputs.Fan = true;
    // Only the first entry is set. It belongs to the fan, and the outputs left unset must show
    // "forced" as null, which is not the same as false.
    report->forced[0] = true;
    // A fixed time makes the answer exact: the state counts in milliseconds, so 1000 seconds
    // become 1000000.
    report->status.lastSuccess = std::chrono::system_clock::time_point(std::chrono::seconds(1000));
    const json state = web::CabinetState({"cab\"1", "Raum <Nord>", report});
    EXPECT_EQ(state["answering"], true);
    EXPECT_EQ(state["temperature"], 24);
    EXPECT_EQ(state["humidity"], 45);
    // A phase that is not there keeps its place as null, so the position in the array still tells
    // which phase a value belongs to.
    EXPECT_EQ(state["phases"], json::parse("[230, 229, null]"));
    EXPECT_EQ(state["lastAnswer"], 1000000);
    // A source that is not in use still has its lamp, with the state "unused", so the count does
    // not depend on what the cabinet has connected.
    EXPECT_EQ(state["lamps"].size(), 13u);
    const struct {
        const char* source;
        const char* name;
        json lampState;
    } lamps[] = {
        {"humidity", "Feuchtigkeit", "alarm"},
        {"temperature", "Temperatur", "ok"},
        {"phase3", "Phase 3 nicht verwendet", "unused"},
        {"digital3", "Containert\xc3\xbcr", "ok"},  // the stored name, Windows-1252 made UTF-8
        {"ups1_mains", "USV 1 Netz", "ok"},
    };
    for (const auto& lamp : lamps) {
        EXPECT_EQ(LampOf(state, lamp.source)["name"], lamp.name) << lamp.source;
        EXPECT_EQ(LampOf(state, lamp.source)["state"], lamp.lampState) << lamp.source;
    }
    // The list carries the names shown to the reader, not the source keys, and an unused phase is
    // no alarm.
    EXPECT_EQ(state["alarms"], json::array({"Feuchtigkeit"}));
    EXPECT_EQ(state["outputs"]["fan"], json::parse(R"({"on": true, "forced": true})"));
    EXPECT_EQ(state["outputs"]["security"], json::parse(R"({"on": false, "forced": null})"));
    // The C of the unit is written as \x43 because a hex escape takes every hex digit that
    // follows: a plain C after \xb0 would be read as part of it.
    EXPECT_EQ(state["thresholds"]["fan"], json::parse("{\"value\": 25, \"unit\": \"\xc2\xb0\x43\"}"));
    EXPECT_EQ(state["thresholds"]["temperature_alarm"]["value"], 40);
    EXPECT_EQ(state["thresholds"]["humidity_alarm"], json::parse(R"({"value": 90, "unit": "%"})"));
    // Names from the device and the file reach the page as JSON strings,
    // even a byte that is not UTF-8.
    EXPECT_EQ(json::parse(web::JsonText(state))["name"], "cab\"1");
    // By default the JSON library throws when it writes a string that is not UTF-8. Here the byte
    // 0xff becomes the replacement character, three bytes in UTF-8, and the angle brackets pass
    // unchanged.
    EXPECT_EQ(web::JsonText(json("a\xff<b>")), "\"a\xef\xbf\xbd<b>\"");
}

TEST(CabinetState, ACabinetThatDoesNotAnswerShowsNoValue)
{
    auto report = AnsweringReport("100000000XX0000");
    // The report keeps its reading and its lamp text, whose leading 1 raises the humidity alarm in
    // the test above. The nulls below therefore come from this flag alone, not from missing data.
    report->answering = false;
    report->status.lastSuccess = std::chrono::system_clock::time_point(std::chrono::seconds(2000));
    const json state = web::CabinetState({"cab1", "", report});
    EXPECT_EQ(state["answering"], false);
    // The time of the last answer is the one thing still told, so a reader can see how long the
    // cabinet has been silent.
    EXPECT_EQ(state["lastAnswer"], 2000000);
    for (const char* key : {"temperature", "humidity"})
        EXPECT_TRUE(state[key].is_null()) << key;
    EXPECT_EQ(state["phases"], json::parse("[null, null, null]"));
    EXPECT_EQ(state["alarms"], json::array());
    // The lamps stay in the list and lose only their state; outputs and thresholds below do the
    // same with "on" and "value".
    for (const json& lamp : state["lamps"])
        EXPECT_TRUE(lamp["state"].is_null()) << lamp;
    for (const auto& [name, output] : state["outputs"].items())
        EXPECT_TRUE(output["on"].is_null()) << name;
    for (const auto& [name, threshold] : state["thresholds"].items())
        EXPECT_TRUE(threshold["value"].is_null()) << name;
}

TEST(CabinetState, AnUpdateCarriesOnlyWhatChanged)
{
    auto report = AnsweringReport();
    const json before = web::CabinetState({"cab1", "", report});
    auto warmer = AnsweringReport("010000000XX0000");
    warmer->reading->Temperature = 41;
    // Whole top-level keys are compared. The hotter reading changes the temperature, its lamp and
    // the alarm list, while humidity, phases and the rest are left out.
    const json changed = web::ChangedKeys(before, web::CabinetState({"cab1", "", warmer}));
    std::vector<std::string> keys;
    for (const auto& [key, value] : changed.items())
        keys.push_back(key);
    // The name comes along though it did not change, as it tells which cabinet the update is for.
    // JSON objects iterate in key order here, so the list can be compared as it is.
    EXPECT_EQ(keys, (std::vector<std::string> {"alarms", "lamps", "name", "temperature"}));
    // Compared with null everything counts as changed, so a cabinet without an earlier state gets
    // all its keys.
    EXPECT_EQ(web::ChangedKeys(nullptr, before).size(), before.size());
}

}  // namespace
}  // namespace rmk40::test
