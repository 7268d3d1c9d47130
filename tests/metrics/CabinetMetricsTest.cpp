/*
 * Tests how a poll's results become metric families: a snapshot, a published identity and a poll
 * status go into CabinetMetrics, and the tests look up single samples in what comes out. Either
 * pointer may be null, which stands for a poll without a reading or an identity not given. Gauges
 * follow the arguments of each call, while the alarm counters live in the object and grow through
 * observe, so the tests that publish build their own CabinetMetrics. The last test covers the step
 * before that, where the identity as read is reduced to the names worth publishing.
 */
#include "metrics/CabinetMetrics.h"

#include <gtest/gtest.h>

namespace rmk40::metrics {
namespace {

using cabinet::PollStatus;
using cabinet::PublishedIdentity;

using Labels = std::vector<prometheus::ClientMetric::Label>;

// The sample of a family with exactly these labels, when there is one.
std::optional<double> Find(const PublishedMetrics::Families& families, const std::string& name,
                           const Labels& labels = {})
{
    // Labels are compared as whole vectors, so a lookup must list every label in the order the
    // sample carries them. An empty result covers both a missing family and a family without that
    // label set; a sample of value 0 is still a result.
    for (const auto& family : families) {
        if (family.name != name)
            continue;
        // A client metric has a slot for each metric type, and the unused ones stay at zero.
        // Reading the wrong slot would look like a genuine 0, so the family's type picks it.
        for (const auto& metric : family.metric)
            if (metric.label == labels)
                return family.type == prometheus::MetricType::Counter ? metric.counter.value : metric.gauge.value;
    }
    return std::nullopt;
}

// Needed for absence checks on labelled families: Find without labels would also come back empty
// for a family whose samples all carry labels.
bool HasFamily(const PublishedMetrics::Families& families, const std::string& name)
{
    for (const auto& family : families)
        if (family.name == name)
            return true;
    return false;
}

// A full reading with only the status text left open. Phase 3 gives no answer, the fan is the one
// output switched on, and the thresholds are step numbers, not degrees or percent.
Snapshot Answered(const std::string& status)
{
    Snapshot r;
    r.Status = AlarmStatus::FromText(status);
    r.Temperature = 24;
    r.Humidity = 45;
    r.Phases = {230, 229, NoAnswer};
    r.Outputs.Fan = true;
    r.Thresholds = {2, 3, 1};
    return r;
}

// Fifteen positions with no alarm set; the X at position 13, counted from 0, marks an input not in
// use.
const char* const kQuiet = "0000000000000X0";

// A fixed time of last success lets the timestamp gauge be compared exactly.
PollStatus Up()
{
    PollStatus status;
    status.up = true;
    status.lastSuccess = std::chrono::system_clock::time_point(std::chrono::seconds(1'700'000'000));
    return status;
}

TEST(CabinetMetrics, ReadingsInBaseUnitsAndRatios)
{
    CabinetMetrics metrics;
    const Snapshot reading = Answered(kQuiet);
    const auto families = metrics.families(&reading, nullptr, Up());
    EXPECT_EQ(Find(families, "rmk40_up"), 1);
    EXPECT_EQ(Find(families, "rmk40_temperature_celsius"), 24);
    // The fallback of -1 turns a missing sample into a failed comparison, since no ratio here is
    // negative. The reading's 45 percent is published as 0.45.
    EXPECT_DOUBLE_EQ(Find(families, "rmk40_humidity_ratio").value_or(-1), 0.45);
    EXPECT_EQ(Find(families, "rmk40_phase_voltage_volts", {{"phase", "2"}}), 229);
    EXPECT_FALSE(Find(families, "rmk40_phase_voltage_volts", {{"phase", "3"}})) << "a phase not in use has no series";
    // Steps {2, 3, 1} come out as limits: fan step 2 is 35 degrees, temperature alarm step 3 is 50
    // degrees, humidity alarm step 1 is 95 percent, published as 0.95.
    EXPECT_EQ(Find(families, "rmk40_fan_threshold_celsius"), 35);
    EXPECT_EQ(Find(families, "rmk40_temperature_alarm_threshold_celsius"), 50);
    EXPECT_DOUBLE_EQ(Find(families, "rmk40_humidity_alarm_threshold_ratio").value_or(-1), 0.95);
    EXPECT_EQ(Find(families, "rmk40_output_on", {{"output", "fan"}}), 1);
    EXPECT_EQ(Find(families, "rmk40_output_on", {{"output", "security_alarm"}}), 0);
    EXPECT_EQ(Find(families, "rmk40_last_poll_success_timestamp_seconds"), 1'700'000'000);
}

TEST(CabinetMetrics, AlarmSeriesOnlyForEvaluatedSourcesInUse)
{
    CabinetMetrics metrics;
    // Positions count from 0: humidity is set at 0, temperature is X at 1. Positions 9 and 10 are
    // also set, to show that even a 1 there yields no series.
    const Snapshot reading = Answered("1X0000000111001");
    const auto families = metrics.families(&reading, nullptr, Up());
    EXPECT_EQ(Find(families, "rmk40_alarm_active", {{"source", "humidity"}}), 1);
    EXPECT_FALSE(Find(families, "rmk40_alarm_active", {{"source", "temperature"}})) << "marked not in use";
    EXPECT_EQ(Find(families, "rmk40_alarm_active", {{"source", "digital1"}}), 1);
    EXPECT_EQ(Find(families, "rmk40_alarm_active", {{"source", "security"}}), 1);
    size_t alarmSeries = 0;
    for (const auto& family : families)
        if (family.name == "rmk40_alarm_active")
            alarmSeries = family.metric.size();
    // Fifteen positions less the two without a source leave 13, and less the temperature marked X
    // leave 12.
    EXPECT_EQ(alarmSeries, 12u) << "positions 9 and 10 carry no source";
}

TEST(CabinetMetrics, WhatThePollDidNotGetIsAbsent)
{
    CabinetMetrics metrics;
    Snapshot partial = Answered(kQuiet);
    partial.Temperature.reset();
    partial.Phases = {NoAnswer, NoAnswer, NoAnswer};
    partial.Thresholds[static_cast<size_t>(Threshold::Fan)].reset();
    // The device did answer here, but with a step that has no limit, so the series is dropped like
    // an unanswered one.
    partial.Thresholds[static_cast<size_t>(Threshold::HumidityAlarm)] = 7;  // outside the scale
    auto families = metrics.families(&partial, nullptr, Up());
    EXPECT_FALSE(HasFamily(families, "rmk40_temperature_celsius"));
    EXPECT_FALSE(HasFamily(families, "rmk40_phase_voltage_volts"));
    EXPECT_FALSE(HasFamily(families, "rmk40_fan_threshold_celsius"));
    EXPECT_FALSE(HasFamily(families, "rmk40_humidity_alarm_threshold_ratio"));
    EXPECT_TRUE(HasFamily(families, "rmk40_humidity_ratio"));

    // A tick that answered but not its status: the marks would be the last
    // tick's and the outputs read as off.
    Snapshot withoutStatus = Answered(kQuiet);
    withoutStatus.Status = AlarmStatus::FromText("");
    families = metrics.families(&withoutStatus, nullptr, Up());
    EXPECT_TRUE(HasFamily(families, "rmk40_temperature_celsius"));
    EXPECT_TRUE(HasFamily(families, "rmk40_fan_threshold_celsius"));
    EXPECT_FALSE(HasFamily(families, "rmk40_alarm_active"));
    EXPECT_FALSE(HasFamily(families, "rmk40_output_on"));

    families = metrics.families(nullptr, nullptr, PollStatus {});
    EXPECT_EQ(Find(families, "rmk40_up"), 0);
    for (const char* name : {"rmk40_temperature_celsius", "rmk40_humidity_ratio", "rmk40_alarm_active",
                             "rmk40_output_on", "rmk40_last_poll_success_timestamp_seconds"})
        EXPECT_FALSE(HasFamily(families, name)) << name;
    // Nothing was observed, yet the counter is present at 0: Find would give no value, not 0, if
    // the series were missing.
    EXPECT_EQ(Find(families, "rmk40_alarm_begins_total", {{"source", "temperature"}}), 0)
        << "counters stay while the cabinet is away";
}

TEST(CabinetMetrics, BeginsCountEveryAlarmThatCameEvenIfItWentBeforeAScrape)
{
    CabinetMetrics metrics;
    AlarmMemory memory;  // the watch's tracker finds the begins
    AlarmTracker tracker(memory);
    Snapshot unanswered;  // no status: no news
    // Temperature begins at the second and fourth polls. The unanswered fifth neither ends the
    // alarm nor lets the sixth count as a new begin, so the total is 2. Humidity joins in the last
    // poll and counts once, while temperature simply continues.
    const Snapshot polls[]
        = {Answered(kQuiet), Answered("010000000000000"), Answered(kQuiet),           Answered("010000000000000"),
           unanswered,       Answered("010000000000000"), Answered("110000000000000")};
    for (const Snapshot& poll : polls)
        metrics.observe(tracker.Track(poll.Status));
    const auto families = metrics.families(nullptr, nullptr, PollStatus {});
    EXPECT_EQ(Find(families, "rmk40_alarm_begins_total", {{"source", "temperature"}}), 2);
    EXPECT_EQ(Find(families, "rmk40_alarm_begins_total", {{"source", "humidity"}}), 1);
    EXPECT_EQ(Find(families, "rmk40_alarm_begins_total", {{"source", "security"}}), 0);
}

TEST(CabinetMetrics, IdentityAndNamesInUtf8)
{
    CabinetMetrics metrics;
    PublishedIdentity identity;
    identity.manufacturer = "Talvorn";
    identity.model = "RMK40";
    identity.firmware = "2.1";
    // The device's names are 8-bit text: byte E9 must reach the label as the two-byte UTF-8 form
    // of the same letter.
    identity.serial = "S\xe9rie 1";
    identity.names = {{SourceNamed("digital3"), "Container t\xfcr"}, {SourceNamed("phase1"), "Phase \"1\""}};
    const auto families = metrics.families(nullptr, &identity, PollStatus {});
    // The labels stand in alphabetical order, not in the order the identity was filled, because
    // Find compares them in sequence.
    EXPECT_EQ(Find(families, "rmk40_device_info",
                   {{"firmware", "2.1"}, {"manufacturer", "Talvorn"}, {"model", "RMK40"}, {"serial", "S\u00e9rie 1"}}),
              1);
    EXPECT_EQ(Find(families, "rmk40_source_info", {{"name", "Container t\u00fcr"}, {"source", "digital3"}}), 1);
    EXPECT_EQ(Find(families, "rmk40_source_info", {{"name", "Phase \"1\""}, {"source", "phase1"}}), 1);
}

// What the watch read, as the exporter and rmk40d publish it: the inputs in
// use, the door with the security contact.
TEST(CabinetMetrics, ThePublishedIdentityHoldsTheInputsInUse)
{
    for (const bool securityInUse : {true, false}) {
        rmk40::CabinetIdentity read;
        read.Model = std::string("RMK40");
        // Each input is named N plus its number, so the expected list shows which one a name came
        // from. Phase 3 (N2) is not in use and digital 1 (N7) gave no name; both must drop out.
        for (int i = 0; i <= static_cast<int>(NamedInput::Door); ++i) {
            const auto input = static_cast<NamedInput>(i);
            const AlarmSource& source = StatusSourceOf(input);
            // The door reports through the security contact's status source, so this one test
            // switches both inputs, N10 and N11, together.
            const bool inUse = source.Kind == AlarmSourceKind::Security ? securityInUse : input != NamedInput::Phase3;
            const Answer<std::string> name
                = input == NamedInput::Digital1 ? NoAnswer : Answer<std::string>("N" + std::to_string(i));
            read.Names.push_back({input, &source, name, inUse});
        }
        const cabinet::PublishedIdentity shown = cabinet::PublishedIdentityOf(read);
        EXPECT_EQ(shown.model, "RMK40");
        std::vector<std::string> names;
        for (const auto& [source, name] : shown.names)
            names.push_back(std::string(source->MachineName) + "=" + name);
        // Humidity and temperature are not among the inputs read above, yet they lead the list
        // under fixed names.
        std::vector<std::string> expected
            = {"humidity=Feuchtigkeit", "temperature=Temperatur", "phase1=N0",     "phase2=N1",   "ups1_battery=N3",
               "ups1_mains=N4",         "ups2_battery=N5",        "ups2_mains=N6", "digital2=N8", "digital3=N9"};
        if (securityInUse)
            expected.push_back("security=N10");
        EXPECT_EQ(names, expected) << "security in use: " << securityInUse;
        // The door's name travels in its own field and not in the list, and it goes away when the
        // security contact is not in use.
        EXPECT_EQ(shown.doorName, securityInUse ? Answer<std::string>("N11") : NoAnswer);
    }
}

}  // namespace
}  // namespace rmk40::metrics
