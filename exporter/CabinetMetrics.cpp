/*
 * Turns cabinet polls into Prometheus metric families. observe() compares each status with the one
 * before and counts the alarms that began; families() builds the whole list afresh from those
 * counters, the poll status and whatever the reading and identity contain. A value that is absent
 * leaves its sample out instead of appearing as zero. Readings have to be observed once each and
 * in poll order, or the counters go wrong; families() changes nothing and may be called at any
 * rate. Neither method takes a lock, so a caller using several threads must keep them apart.
 */
#include "exporter/CabinetMetrics.h"

#include "app/platform/Windows1252.h"

#include <chrono>

namespace rmk40::exporter {

using prometheus::ClientMetric;
using prometheus::MetricFamily;
using prometheus::MetricType;

namespace {

// Machine names of the status positions; "" for positions without meaning.
const char* const kSourceNames[kStatusPositions]
    = {"humidity",   "temperature",  "phase1",     "phase2", "phase3", "ups1_battery",
       "ups1_mains", "ups2_battery", "ups2_mains", "",       "",       "digital1",
       "digital2",   "digital3",     "security"};

// Fills both gauge and counter because the sample does not know its family's type; the type set in
// Family decides which of the two is exported.
ClientMetric Sample(double value, std::vector<ClientMetric::Label> labels = {})
{
    ClientMetric metric;
    metric.label = std::move(labels);
    metric.gauge.value = value;
    metric.counter.value = value;
    return metric;
}

MetricFamily Family(const char* name, const char* help, MetricType type, std::vector<ClientMetric> samples = {})
{
    return MetricFamily {name, help, type, std::move(samples)};
}

void AddGauge(PublishedMetrics::Families& families, const char* name, const char* help, std::optional<double> value)
{
    if (value)
        families.push_back(Family(name, help, MetricType::Gauge, {Sample(*value)}));
}

// Turns a threshold level into its physical value, counting in steps from the first. With count 4,
// first 25 and step 5, level 2 gives 25 + 5 * 2 = 35. A level outside 0 to count - 1, such as the
// 9 that stands for a failed threshold call, gives no value.
std::optional<double> Scaled(std::optional<int> level, int count, double first, double step)
{
    if (!level || *level < 0 || *level >= count)
        return std::nullopt;
    return first + step * *level;
}

std::optional<double> AsNumber(std::optional<int> value)
{
    return value ? std::optional<double>(*value) : std::nullopt;
}

// Whether the status says anything about a source: the position has a name, the text reaches that
// far, and the character is '0' or '1'. The name is looked up first, so the position must lie
// within kSourceNames.
bool Evaluated(const std::string& status, int position)
{
    return kSourceNames[position][0] != '\0' && position < static_cast<int>(status.size())
        && (status[position] == '0' || status[position] == '1');
}

}  // namespace

CabinetMetrics::CabinetMetrics() = default;

// Counts changes into alarm, not polls in alarm: '0', '1', '1' at one position adds one. A reading
// without a status leaves the previous one in place, so an alarm that lasts across it is not
// counted again.
void CabinetMetrics::observe(const CabinetReading& reading)
{
    if (!reading.status)
        return;
    const std::string& status = *reading.status;
    for (int position = 0; position < kStatusPositions; ++position) {
        // With no earlier status, or one too short, this is false, so an alarm already active at
        // the first reading counts as begun. Any character but '1' also ends an alarm for this
        // purpose.
        const bool was
            = lastStatus_ && position < static_cast<int>(lastStatus_->size()) && (*lastStatus_)[position] == '1';
        if (Evaluated(status, position) && status[position] == '1' && !was)
            ++begins_[position];
    }
    // Stored only after the loop; any earlier, the status would be compared with itself and no
    // alarm would ever begin.
    lastStatus_ = status;
}

PublishedMetrics::Families CabinetMetrics::families(const std::optional<CabinetReading>& reading,
                                                    const std::optional<CabinetIdentity>& identity,
                                                    const PollStatus& status) const
{
    PublishedMetrics::Families families;
    families.push_back(Family("rmk40_up", "1 when the last poll of the cabinet was answered", MetricType::Gauge,
                              {Sample(status.up ? 1 : 0)}));
    // Until a poll has succeeded the time is left out, as a zero would read as a success in 1970.
    if (status.lastSuccess)
        families.push_back(
            Family("rmk40_last_poll_success_timestamp_seconds", "Time of the last answered poll", MetricType::Gauge,
                   {Sample(std::chrono::duration<double>(status.lastSuccess->time_since_epoch()).count())}));
    families.push_back(Family("rmk40_poll_duration_seconds", "Duration of the last poll", MetricType::Gauge,
                              {Sample(status.lastPollDuration.count())}));
    families.push_back(Family("rmk40_poll_failures_total", "Polls and re-initialisations without an answer",
                              MetricType::Counter, {Sample(static_cast<double>(status.failures))}));

    // Each named source gets its counter even at 0, so that a first alarm shows as a step from 0
    // to 1 and not as a new series.
    MetricFamily begins = Family("rmk40_alarm_begins_total", "Alarms that began, per source", MetricType::Counter);
    for (int position = 0; position < kStatusPositions; ++position)
        if (kSourceNames[position][0] != '\0')
            begins.metric.push_back(
                Sample(static_cast<double>(begins_[position]), {{"source", kSourceNames[position]}}));
    families.push_back(std::move(begins));

    // Identity texts travel as labels on a sample whose value is a constant 1. They are converted
    // because Prometheus expects label values in UTF-8.
    if (identity) {
        families.push_back(Family("rmk40_device_info", "Identity of the cabinet's device", MetricType::Gauge,
                                  {Sample(1,
                                          {{"firmware", Windows1252ToUtf8(identity->firmware)},
                                           {"manufacturer", Windows1252ToUtf8(identity->manufacturer)},
                                           {"model", Windows1252ToUtf8(identity->model)},
                                           {"serial", Windows1252ToUtf8(identity->serial)}})}));
        MetricFamily names
            = Family("rmk40_source_info", "Name the device holds for each alarm source", MetricType::Gauge);
        for (const auto& [source, name] : identity->names)
            names.metric.push_back(Sample(1, {{"name", Windows1252ToUtf8(name)}, {"source", source}}));
        families.push_back(std::move(names));
    }

    // Without a reading the list ends here, with the poll's own metrics, the alarm counters and
    // any known identity still published.
    if (!reading)
        return families;
    AddGauge(families, "rmk40_temperature_celsius", "Temperature in the cabinet",
             AsNumber(reading->temperatureCelsius));
    // Prometheus favours ratios over percentages: 45 percent is published as 0.45.
    AddGauge(families, "rmk40_humidity_ratio", "Relative humidity in the cabinet",
             reading->humidityPercent ? std::optional<double>(*reading->humidityPercent / 100.0) : std::nullopt);
    // Labels count phases from 1, the array from 0; a phase without a voltage gets no sample, and
    // with none at all the family is dropped.
    MetricFamily phases = Family("rmk40_phase_voltage_volts", "Voltage of each mains phase in use", MetricType::Gauge);
    for (int phase = 0; phase < 3; ++phase)
        if (reading->phaseVolts[phase])
            phases.metric.push_back(Sample(*reading->phaseVolts[phase], {{"phase", std::to_string(phase + 1)}}));
    if (!phases.metric.empty())
        families.push_back(std::move(phases));

    if (reading->status) {
        MetricFamily alarms = Family("rmk40_alarm_active", "1 while the source is in alarm", MetricType::Gauge);
        // Positions that were not evaluated are skipped, so that an unknown state does not pass
        // for "no alarm".
        for (int position = 0; position < kStatusPositions; ++position)
            if (Evaluated(*reading->status, position))
                alarms.metric.push_back(
                    Sample((*reading->status)[position] == '1' ? 1 : 0, {{"source", kSourceNames[position]}}));
        families.push_back(std::move(alarms));
    }

    MetricFamily outputs = Family("rmk40_output_on", "1 while the output is on", MetricType::Gauge);
    const std::pair<const char*, std::optional<bool>> outputStates[]
        = {{"fan", reading->fan}, {"security_alarm", reading->securityAlarm}, {"digital1", reading->digital1}};
    for (const auto& [output, on] : outputStates)
        if (on)
            outputs.metric.push_back(Sample(*on ? 1 : 0, {{"output", output}}));
    if (!outputs.metric.empty())
        families.push_back(std::move(outputs));

    // Levels 0 to 3 stand for 25, 30, 35 and 40 degrees here, and for 35 to 50 in the alarm
    // threshold below.
    AddGauge(families, "rmk40_fan_threshold_celsius", "Temperature at which the device runs the fan",
             Scaled(reading->fanLevel, 4, 25, 5));
    AddGauge(families, "rmk40_temperature_alarm_threshold_celsius", "Temperature at which the device raises its alarm",
             Scaled(reading->temperatureAlarmLevel, 4, 35, 5));
    // Only two levels exist, 0.90 and 0.95, given as ratios to compare directly with
    // rmk40_humidity_ratio.
    AddGauge(families, "rmk40_humidity_alarm_threshold_ratio", "Relative humidity at which the device raises its alarm",
             Scaled(reading->humidityAlarmLevel, 2, 0.90, 0.05));
    return families;
}

}  // namespace rmk40::exporter
