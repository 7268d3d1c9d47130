/*
 * Lays a reading out as labelled lines with their values in one column. TextReport puts the time
 * first, then the identity if asked for, then the reading's lines, which keep the same labels in
 * the same order whether or not the tick was answered. Device texts and scale units are converted
 * from Windows-1252 on the way, while literals written here go out unconverted.
 */
#include "tools/ctl/TextReport.h"

#include "cabinet/AlarmSources.h"
#include "cabinet/Windows1252.h"

namespace rmk40::ctl {

namespace {

constexpr const char* kNoAnswer = "\u2014";

std::string Text(const Answer<std::string>& deviceText)
{
    return deviceText ? Windows1252ToUtf8(*deviceText) : kNoAnswer;
}

std::string Value(const Answer<int>& number, const char* unit)
{
    // The unit is joined only to a number, so a missing answer shows as the bare dash.
    return number ? std::to_string(*number) + " " + unit : kNoAnswer;
}

// The values in one column, after the longest label ("Name ups1_battery:")
// and a space.
constexpr std::size_t kLabelWidth = 19;

std::string Line(const std::string& label, const std::string& value)
{
    // "Model:" has 6 characters and gets 13 spaces. A label of 19 or more still gets one space,
    // and the comparison comes first because the unsigned subtraction would otherwise wrap to a
    // huge count.
    return label + std::string(label.size() < kLabelWidth ? kLabelWidth - label.size() : 1, ' ') + value + "\n";
}

std::string OnOff(bool on)
{
    return on ? "on" : "off";
}

std::string IdentityLines(const Identity& id)
{
    std::string out = Line("Manufacturer:", Text(id.Manufacturer)) + Line("Model:", Text(id.Model))
        + Line("Firmware:", Text(id.Firmware)) + Line("Serial:", Text(id.Serial));
    for (const auto& [key, name] : id.Names)
        out += Line("Name " + std::string(key) + ":", Text(name));
    return out;
}

std::string ActiveAlarms(const Snapshot& s)
{
    // Without a status the alarms are unknown, which must not read as "none". Past this point a
    // source without a value, such as an input not in use, is left out like an inactive one.
    if (!s.StatusAnswered())
        return kNoAnswer;
    std::string active;
    for (const AlarmSource* source : EvaluatedSources())
        if (s.Status.AlarmOf(*source).value_or(false))
            active += (active.empty() ? "" : ", ") + std::string(source->MachineName);
    return active.empty() ? "none" : active;
}

std::string ReadingLines(const Snapshot* s)
{
    if (!s)
        return Line("Temperature:", kNoAnswer) + Line("Humidity:", kNoAnswer) + Line("Phases:", kNoAnswer)
            + Line("Thresholds:", kNoAnswer) + Line("Outputs:", kNoAnswer) + Line("Alarm status:", kNoAnswer)
            + Line("Alarms:", kNoAnswer);
    // Each phase is formatted by itself, so one missing answer leaves the other two readable.
    return Line("Temperature:", Value(s->Temperature, "\u00b0C")) + Line("Humidity:", Value(s->Humidity, "%"))
        + Line("Phases:", Value(s->Phases[0], "V") + "  " + Value(s->Phases[1], "V") + "  " + Value(s->Phases[2], "V"))
        + Line("Thresholds:",
               "fan " + StepText(Threshold::Fan, s->ThresholdOf(Threshold::Fan)) + ", temperature alarm "
                   + StepText(Threshold::TemperatureAlarm, s->ThresholdOf(Threshold::TemperatureAlarm))
                   + ", humidity alarm " + StepText(Threshold::HumidityAlarm, s->ThresholdOf(Threshold::HumidityAlarm)))
        + Line("Outputs:",
               "fan " + OnOff(s->Outputs.Fan) + ", security alarm " + OnOff(s->Outputs.SecurityAlarm) + ", digital 1 "
                   + OnOff(s->Outputs.Digital1))
        + Line("Alarm status:", Text(s->Status.Text)) + Line("Alarms:", ActiveAlarms(*s));
}

}  // namespace

std::string StepText(Threshold which, const Answer<int>& index)
{
    const ThresholdScale& scale = ScaleOf(which);
    // The index is checked against the scale before ValueOf uses it, so a step the scale does not
    // have is shown like a missing answer.
    if (!index || !scale.HasStep(*index))
        return kNoAnswer;
    return std::to_string(scale.ValueOf(*index)) + " " + Windows1252ToUtf8(scale.Unit);
}

std::string TextReport(const Identity& identity, const Reading& reading, bool withIdentity)
{
    // Points into the caller's reading, so nothing is copied; null stands for an unanswered tick.
    const Snapshot* s = reading.Answered ? &*reading.Answered : nullptr;
    return Line("Time:", reading.Time) + (withIdentity ? IdentityLines(identity) : "") + ReadingLines(s);
}

}  // namespace rmk40::ctl
