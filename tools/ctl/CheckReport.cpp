/*
 * Turns one snapshot into the state and line of a monitoring check. CheckOf tests for an
 * unanswered status, then active alarms, then readings that reached their thresholds, and the
 * first match decides the state. The three outcomes with an answered status end in the same tail
 * of summary and performance data, and Result puts the program's prefix and the state's name in
 * front.
 */
#include "tools/ctl/CheckReport.h"

#include "cabinet/AlarmSources.h"
#include "cabinet/ThresholdScale.h"

namespace rmk40::ctl {

namespace {

// Indexed by CheckState's numeric value, so the order must follow the enum's 0 to 3.
constexpr const char* kStateNames[] = {"OK", "WARNING", "CRITICAL", "UNKNOWN"};

CheckResult Result(CheckState state, const std::string& text)
{
    return {state, std::string("RMK40 ") + kStateNames[static_cast<int>(state)] + " - " + text};
}

// The value of a threshold's step, when it was answered.
Answer<int> LimitOf(const Snapshot& tick, Threshold which)
{
    // The snapshot holds the index of a step; the threshold's scale turns it into a value
    // comparable with a reading.
    const Answer<int> index = tick.ThresholdOf(which);
    if (!index)
        return NoAnswer;
    return ScaleOf(which).ValueOf(*index);
}

// One item of performance data: label=value[unit][;;crit].
std::string Performance(const std::string& label, int value, const char* unit, const Answer<int>& critical)
{
    std::string item = label + "=" + std::to_string(value) + unit;
    // The field between the semicolons is the warning level, left empty.
    if (critical)
        item += ";;" + std::to_string(*critical);
    return item;
}

std::string PerformanceData(const Snapshot& tick)
{
    std::string data;
    const auto add = [&data](const std::string& item) { data += (data.empty() ? "" : " ") + item; };
    if (tick.Temperature)
        add(Performance("temperature", *tick.Temperature, "", LimitOf(tick, Threshold::TemperatureAlarm)));
    if (tick.Humidity)
        add(Performance("humidity", *tick.Humidity, "%", LimitOf(tick, Threshold::HumidityAlarm)));
    // Labels count from 1 and keep their phase: with the second unanswered, the items are phase1
    // and phase3.
    for (std::size_t p = 0; p < tick.Phases.size(); ++p)
        if (tick.Phases[p])
            add(Performance("phase" + std::to_string(p + 1), *tick.Phases[p], "", NoAnswer));
    return data;
}

std::string Summary(const Snapshot& tick)
{
    // An unanswered reading shows as a dash, so the summary keeps its shape.
    const auto value = [](const Answer<int>& v) { return v ? std::to_string(*v) : std::string("\u2014"); };
    return value(tick.Temperature) + " \u00b0C, " + value(tick.Humidity) + " %";
}

std::string ActiveAlarms(const Snapshot& tick)
{
    std::string active;
    for (const AlarmSource* source : EvaluatedSources())
        if (tick.Status.Alarm(source->Position))
            active += (active.empty() ? "" : ", ") + std::string(source->MachineName);
    return active;
}

// The readings at or above their alarm thresholds whose alarm the device
// does not report.
std::string ReachedWithoutAlarm(const Snapshot& tick)
{
    struct Watched {
        const Answer<int>& Reading;
        Threshold Limit;
        AlarmSourceKind Source;
    };
    const Watched watched[] = {
        {tick.Temperature, Threshold::TemperatureAlarm, AlarmSourceKind::Temperature},
        {tick.Humidity, Threshold::HumidityAlarm, AlarmSourceKind::Humidity},
    };
    std::string reached;
    for (const Watched& w : watched) {
        const Answer<int> limit = LimitOf(tick, w.Limit);
        const AlarmSource& source = SourceOf(w.Source);
        // Equality counts as reached: 40 against a limit of 40 does. A missing reading or
        // threshold never does.
        if (w.Reading && limit && *w.Reading >= *limit && !tick.Status.Alarm(source.Position))
            reached += (reached.empty() ? "" : ", ") + std::string(source.MachineName);
    }
    return reached;
}

}  // namespace

CheckResult CheckOf(const Snapshot& tick)
{
    if (!tick.StatusAnswered())
        return UnknownCheck("the RMK40 did not answer the alarm status");
    const std::string data = PerformanceData(tick);
    // The bar separates the text from the performance data and is dropped when there are none.
    const std::string tail = Summary(tick) + (data.empty() ? "" : " | " + data);
    // Alarms go before thresholds, so an active alarm is not reported as a mere warning.
    if (const std::string active = ActiveAlarms(tick); !active.empty())
        return Result(CheckState::Critical, "alarm: " + active + " - " + tail);
    if (const std::string reached = ReachedWithoutAlarm(tick); !reached.empty())
        return Result(CheckState::Warning, "alarm threshold reached: " + reached + " - " + tail);
    return Result(CheckState::Ok, tail);
}

CheckResult UnknownCheck(const std::string& why)
{
    return Result(CheckState::Unknown, why);
}

}  // namespace rmk40::ctl
