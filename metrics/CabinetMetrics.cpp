/*
 * Builds the list of Prometheus families afresh on each call from the poll status, the identity
 * and the last snapshot. The Add helpers append to one shared list in turn, and readings without
 * an answer add nothing to it. Only the counts of begun alarms last between calls: `observe`
 * raises them and `families` reads them. There is no lock around them, so both must be called from
 * one thread or be serialised by the caller.
 */
#include "metrics/CabinetMetrics.h"
#include "metrics/MetricSample.h"

#include "cabinet/Windows1252.h"

#include <chrono>

namespace rmk40::metrics {

using prometheus::ClientMetric;
using prometheus::MetricFamily;
using prometheus::MetricType;

namespace {

MetricFamily Family(std::string name, std::string help, MetricType type, std::vector<ClientMetric> samples = {})
{
    return MetricFamily {std::move(name), std::move(help), type, std::move(samples)};
}

// Keeps a family without samples out of the list, so that no name and help text is published with
// no value under it.
void AddIfAny(PublishedMetrics::Families& families, MetricFamily family)
{
    if (!family.metric.empty())
        families.push_back(std::move(family));
}

// Label values are sent as UTF-8, while the device's texts are Windows-1252. A text without an
// answer becomes an empty string, so the label itself stays in place.
std::string Utf8(const Answer<std::string>& text)
{
    return text ? Windows1252ToUtf8(*text) : "";
}

// rmk40_fan_threshold_celsius, rmk40_humidity_alarm_threshold_ratio, ...
void AddThreshold(PublishedMetrics::Families& families, const ThresholdScale& scale, const Answer<int>& index)
{
    // An index that the scale has no step for is treated like a missing answer, which also keeps
    // `ValueOf` from being asked for it.
    if (!index || !scale.HasStep(*index))
        return;
    // The unit decides both the divisor and the end of the metric's name, and the two must agree:
    // a step of 60 on a "%" scale is published as 0.6 under "_ratio", any other unit undivided
    // under "_celsius".
    const bool percent = scale.Unit == "%";
    const double value = scale.ValueOf(*index) / (percent ? 100.0 : 1.0);
    families.push_back(Family(
        "rmk40_" + std::string(scale.MachineName) + "_threshold_" + (percent ? "ratio" : "celsius"),
        "Threshold " + std::string(scale.MachineName) + " in force on the device", MetricType::Gauge, {Sample(value)}));
}

void AddPollStatus(PublishedMetrics::Families& families, const cabinet::PollStatus& status)
{
    families.push_back(
        Family("rmk40_up", "1 while the cabinet answers its polls", MetricType::Gauge, {Sample(status.up ? 1 : 0)}));
    // Left out until a poll has succeeded, rather than published as a time of 0, which would read
    // as 1970.
    if (status.lastSuccess)
        families.push_back(
            Family("rmk40_last_poll_success_timestamp_seconds", "Time of the last answered poll", MetricType::Gauge,
                   {Sample(std::chrono::duration<double>(status.lastSuccess->time_since_epoch()).count())}));
    families.push_back(Family("rmk40_poll_duration_seconds", "Duration of the last poll", MetricType::Gauge,
                              {Sample(status.lastPollDuration.count())}));
    families.push_back(Family("rmk40_poll_failures_total", "Polls and re-initialisations without an answer",
                              MetricType::Counter, {Sample(static_cast<double>(status.failures))}));
}

void AddIdentity(PublishedMetrics::Families& families, const cabinet::PublishedIdentity& identity)
{
    // The value is a constant 1 and the information is in the labels, as is usual for an _info
    // metric. A changed text therefore starts a new series instead of changing a value.
    families.push_back(Family("rmk40_device_info", "Identity of the cabinet's device", MetricType::Gauge,
                              {Sample(1,
                                      {{"firmware", Utf8(identity.firmware)},
                                       {"manufacturer", Utf8(identity.manufacturer)},
                                       {"model", Utf8(identity.model)},
                                       {"serial", Utf8(identity.serial)}})}));
    MetricFamily names
        = Family("rmk40_source_info", "Name of each alarm source, as the device holds it", MetricType::Gauge);
    for (const auto& [source, name] : identity.names)
        names.metric.push_back(
            Sample(1, {{"name", Windows1252ToUtf8(name)}, {"source", std::string(source->MachineName)}}));
    AddIfAny(families, std::move(names));
}

// Each reading is tested for an answer before it is dereferenced, so one missing value does not
// hold back the others. The status text is likewise read only after `StatusAnswered()` has held.
void AddReadings(PublishedMetrics::Families& families, const Snapshot& reading)
{
    if (reading.Temperature)
        families.push_back(Family("rmk40_temperature_celsius", "Temperature in the cabinet", MetricType::Gauge,
                                  {Sample(*reading.Temperature)}));
    // The device's percentage becomes a ratio: 45 is published as 0.45.
    if (reading.Humidity)
        families.push_back(Family("rmk40_humidity_ratio", "Relative humidity in the cabinet", MetricType::Gauge,
                                  {Sample(*reading.Humidity / 100.0)}));
    MetricFamily phases = Family("rmk40_phase_voltage_volts", "Voltage of each mains phase in use", MetricType::Gauge);
    // Labels count from 1, so index 0 is phase "1". A phase without an answer gets no sample, and
    // with none at all the family is dropped.
    for (int phase = 0; phase < 3; ++phase)
        if (const Answer<int>& volts = reading.Phases[static_cast<size_t>(phase)])
            phases.metric.push_back(Sample(*volts, {{"phase", std::to_string(phase + 1)}}));
    AddIfAny(families, std::move(phases));

    // Must stay ahead of the early return below, which holds back only the alarms and outputs;
    // anything else that does not depend on the status belongs above it too.
    for (const ThresholdScale& scale : ThresholdScales)
        AddThreshold(families, scale, reading.ThresholdOf(scale.Which));

    // Without an answered status the marks are the previous tick's and the
    // outputs read as off: neither is published.
    if (!reading.StatusAnswered() || !IsAlarmStatus(*reading.Status.Text))
        return;
    MetricFamily alarms = Family("rmk40_alarm_active", "1 while the source is in alarm", MetricType::Gauge);
    // The condition asks whether the source has a mark at all; `*alarm` is the mark itself. A
    // source that is marked as quiet is thus published as 0, and one without a mark is left out.
    for (const AlarmSource* source : EvaluatedSources())
        if (const Answer<bool> alarm = reading.Status.MarkedAlarmOf(*source))
            alarms.metric.push_back(Sample(*alarm ? 1 : 0, {{"source", std::string(source->MachineName)}}));
    AddIfAny(families, std::move(alarms));

    families.push_back(Family("rmk40_output_on", "1 while the output is on", MetricType::Gauge,
                              {Sample(reading.Outputs.Fan ? 1 : 0, {{"output", "fan"}}),
                               Sample(reading.Outputs.SecurityAlarm ? 1 : 0, {{"output", "security_alarm"}}),
                               Sample(reading.Outputs.Digital1 ? 1 : 0, {{"output", "digital1"}})}));
}

}  // namespace

CabinetMetrics::CabinetMetrics() = default;

// Counts only events of the kind `Begins`, so an alarm that lasts over many polls adds 1 and its
// end adds nothing. `Position` is used as the array index unchecked and must be below
// `AlarmSourceCount`.
void CabinetMetrics::observe(const AlarmChange& change)
{
    for (const AlarmEvent& event : change.Events)
        if (event.What == AlarmEvent::Kind::Begins)
            ++begins_[static_cast<size_t>(event.Source->Position)];
}

PublishedMetrics::Families CabinetMetrics::families(const Snapshot* reading, const cabinet::PublishedIdentity* identity,
                                                    const cabinet::PollStatus& status) const
{
    PublishedMetrics::Families families;
    AddPollStatus(families, status);
    // Published for each evaluated source even at 0 and without a reading, so that the series
    // exists before the first alarm and its first increase can be seen in a query.
    MetricFamily begins = Family("rmk40_alarm_begins_total", "Alarms that began, per source", MetricType::Counter);
    for (const AlarmSource* source : EvaluatedSources())
        begins.metric.push_back(Sample(static_cast<double>(begins_[static_cast<size_t>(source->Position)]),
                                       {{"source", std::string(source->MachineName)}}));
    families.push_back(std::move(begins));
    if (identity)
        AddIdentity(families, *identity);
    // A null reading drops the measurements, thresholds, alarms and outputs together, while the
    // poll status and the counters above remain.
    if (reading)
        AddReadings(families, *reading);
    return families;
}

}  // namespace rmk40::metrics
