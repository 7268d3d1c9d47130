// JSON texts and the nulls of a reading without answers.

#include "tools/ctl/JsonReport.h"

#include "tests/support/FakeDevice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rmk40::ctl {
namespace {

TEST(JsonReport, StringsAreQuotedAndEscaped)
{
    struct Case {
        std::string text, json;
    };
    const Case cases[] = {
        {"", "\"\""},
        {"Rauchgas-Melder", "\"Rauchgas-Melder\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"C:\\temp", "\"C:\\\\temp\""},
        {"line\nnext\t\x01", "\"line\\u000anext\\u0009\\u0001\""},
        {"\x7f", "\"\\u007f\""},
        {"Containert\xc3\xbcr", "\"Containert\xc3\xbcr\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JsonString(c.text), c.json) << c.text;
}

// Firmware and Serial stay unset while door holds NoAnswer, so the reports below meet both ways of
// lacking a value.
Identity SomeIdentity()
{
    Identity id;
    id.Manufacturer = std::string("Talvorn");
    id.Model = std::string("RMK40");
    // \xfc is ü in Latin-1; the report has to give it as the UTF-8 bytes c3 bc.
    id.Names = {{"digital3", std::string("Containert\xfcr")}, {"door", NoAnswer}};
    return id;
}

TEST(JsonReport, NamesAreKeyedByTheCataloguesMachineNames)
{
    test::FakeDevice device;
    std::vector<std::string_view> keys;
    for (const auto& [key, name] : IdentityOf(ReadCabinetIdentity(device)).Names)
        keys.push_back(key);
    // The vectors are compared element by element, so the order of the keys counts as well as
    // their spelling.
    const std::vector<std::string_view> expected = {
        "phase1",     "phase2",   "phase3",   "ups1_battery", "ups1_mains", "ups2_battery",
        "ups2_mains", "digital1", "digital2", "digital3",     "security",   "door",
    };
    EXPECT_EQ(keys, expected);
}

// Without an answer the report keeps its full shape, so a reader finds the same keys each time.
// The alarms are null, not an empty list, which would read as no alarm.
TEST(JsonReport, AReadingWithoutAnswerIsNullThroughout)
{
    const std::string json = JsonReport(SomeIdentity(), Reading {"2026-12-23T21:05:09+01:00", std::nullopt});
    EXPECT_EQ(json,
              "{\"time\":\"2026-12-23T21:05:09+01:00\",\"answered\":false,\"manufacturer\":\"Talvorn\","
              "\"model\":\"RMK40\",\"firmware\":null,\"serial\":null,"
              "\"names\":{\"digital3\":\"Containert\xc3\xbcr\",\"door\":null},"
              "\"temperature\":null,\"humidity\":null,\"phases\":[null,null,null],"
              "\"levels\":{\"fan\":null,\"temperature_alarm\":null,\"humidity_alarm\":null},"
              "\"thresholds\":{\"fan\":null,\"temperature_alarm\":null,\"humidity_alarm\":null},"
              "\"outputs\":{\"fan\":null,\"secAlarm\":null,\"dig1\":null},\"alarms\":null,\"alarmActive\":null}");
}

TEST(JsonReport, ATickWithoutItsStatusKeepsItsOtherAnswers)
{
    Snapshot tick;
    tick.Temperature = 0;  // a real 0 °C, answered
    // These are levels, not measured values: fan level 3 must come out as 40 °C and humidity level
    // 1 as 95 %, while the unanswered one is null in both groups.
    tick.Thresholds = {3, NoAnswer, 1};
    tick.Outputs.Fan = true;
    const std::string json = JsonReport(SomeIdentity(), Reading {"t", tick});
    // One literal is split after \xb0 because a C directly behind it would be read as another hex
    // digit.
    for (const char* part : {"\"answered\":true,", "\"temperature\":0,", "\"humidity\":null,",
                             "\"levels\":{\"fan\":3,\"temperature_alarm\":null,"
                             "\"humidity_alarm\":1}",
                             "\"thresholds\":{\"fan\":{\"value\":40,\"unit\":\"\xc2\xb0"
                             "C\"},\"temperature_alarm\":null,"
                             "\"humidity_alarm\":{\"value\":95,\"unit\":\"%\"}}",
                             "\"outputs\":{\"fan\":true,",
                             "\"alarms\":null,"
                             "\"alarmActive\":null}"})
        EXPECT_NE(json.find(part), std::string::npos) << part << " in " << json;
}

}  // namespace
}  // namespace rmk40::ctl
