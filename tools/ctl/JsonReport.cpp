/*
 * Builds the JSON line by string concatenation. JsonReport turns the optional snapshot into a
 * pointer, null for an unanswered tick, and hands it to a helper for each group of fields. These
 * helpers cope with null themselves, so the top-level keys and their order are the same for every
 * reading. Object only joins pairs, so whatever it is given as a value must already be JSON text.
 */
#include "tools/ctl/JsonReport.h"

#include "cabinet/AlarmSources.h"
#include "cabinet/ThresholdScale.h"
#include "cabinet/Windows1252.h"

#include <cstdio>

namespace rmk40::ctl {

namespace {

constexpr const char* kNull = "null";

std::string Bool(bool value)
{
    return value ? "true" : "false";
}

std::string Json(const Answer<std::string>& deviceText)
{
    return deviceText ? JsonString(Windows1252ToUtf8(*deviceText)) : kNull;
}

std::string Json(const Answer<int>& number)
{
    return number ? std::to_string(*number) : kNull;
}

std::string Json(const Answer<bool>& flag)
{
    return flag ? Bool(*flag) : kNull;
}

// "key":value pairs between braces.
class Object {
public:
    // The key is quoted and escaped here but the value goes in as it stands, so plain text has to
    // pass through JsonString first. Until the first pair text_ holds just the opening brace,
    // hence a size above 1 means a comma is due.
    Object& Add(std::string_view key, const std::string& value)
    {
        text_ += (text_.size() > 1 ? "," : "") + JsonString(key) + ":" + value;
        return *this;
    }
    std::string Close() const { return text_ + "}"; }

private:
    std::string text_ = "{";
};

void AddIdentity(const Identity& id, Object& out)
{
    Object names;
    for (const auto& [key, name] : id.Names)
        names.Add(key, Json(name));
    out.Add("manufacturer", Json(id.Manufacturer))
        .Add("model", Json(id.Model))
        .Add("firmware", Json(id.Firmware))
        .Add("serial", Json(id.Serial))
        .Add("names", names.Close());
}

// The step indices, keyed by the scales' machine names.
std::string Levels(const Snapshot* s)
{
    Object levels;
    for (const ThresholdScale& scale : ThresholdScales)
        levels.Add(scale.MachineName, s ? Json(s->ThresholdOf(scale.Which)) : kNull);
    return levels.Close();
}

// The steps in their units, keyed by the scales' machine names.
std::string Thresholds(const Snapshot* s)
{
    Object thresholds;
    for (const ThresholdScale& scale : ThresholdScales) {
        const Answer<int> index = s ? s->ThresholdOf(scale.Which) : NoAnswer;
        std::string value = kNull;
        if (index)
            value = Object()
                        .Add("value", std::to_string(scale.ValueOf(*index)))
                        .Add("unit", JsonString(Windows1252ToUtf8(scale.Unit)))
                        .Close();
        thresholds.Add(scale.MachineName, value);
    }
    return thresholds.Close();
}

std::string Phases(const Snapshot* s)
{
    std::string phases = "[";
    // The array keeps its three places even without a snapshot, because a phase is known only by
    // its position: 230, no answer and 231 give [230,null,231].
    for (std::size_t p = 0; p < 3; ++p)
        phases += (p ? "," : "") + (s ? Json(s->Phases[p]) : kNull);
    return phases + "]";
}

std::string Outputs(const Snapshot* s)
{
    // An object of nulls instead of a bare null, so the three keys can be looked up in every
    // report.
    if (!s)
        return Object().Add("fan", kNull).Add("secAlarm", kNull).Add("dig1", kNull).Close();
    return Object()
        .Add("fan", Bool(s->Outputs.Fan))
        .Add("secAlarm", Bool(s->Outputs.SecurityAlarm))
        .Add("dig1", Bool(s->Outputs.Digital1))
        .Close();
}

// One Boolean per evaluated source by its machine name, null for an input not
// in use; null altogether without an answered status.
std::string AlarmFlags(const Snapshot* s)
{
    if (!s || !s->StatusAnswered())
        return kNull;
    Object flags;
    for (const AlarmSource* source : EvaluatedSources())
        flags.Add(source->MachineName, Json(s->Status.AlarmOf(*source)));
    return flags.Close();
}

}  // namespace

std::string JsonString(std::string_view utf8)
{
    std::string out = "\"";
    for (const char c : utf8) {
        // Where char is signed, the bytes of a multi-byte UTF-8 character are negative and would
        // count as control characters below. As unsigned they are 0x80 or more and are copied
        // unchanged.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte == 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string JsonReport(const Identity& identity, const Reading& reading)
{
    const Snapshot* s = reading.Answered ? &*reading.Answered : nullptr;
    Object out;
    out.Add("time", JsonString(reading.Time)).Add("answered", Bool(s != nullptr));
    AddIdentity(identity, out);
    out.Add("temperature", s ? Json(s->Temperature) : kNull)
        .Add("humidity", s ? Json(s->Humidity) : kNull)
        .Add("phases", Phases(s))
        .Add("levels", Levels(s))
        .Add("thresholds", Thresholds(s))
        .Add("outputs", Outputs(s))
        .Add("alarms", s ? Json(s->Status.Text) : kNull)
        .Add("alarmActive", AlarmFlags(s));
    return out.Close();
}

}  // namespace rmk40::ctl
