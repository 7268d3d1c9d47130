/*
 * Turns a cabinet's view and latest report into the flat JSON object the pages show, and compares
 * two such objects for live updates. CabinetState asks the report for its current reading once,
 * and each part is then built from that pointer, which is null while the cabinet does not answer.
 * The same keys are present either way, with null for unknown values, and ChangedKeys depends on
 * that. Device texts are converted from Windows-1252 to UTF-8 on the way.
 */
#include "service/web/CabinetState.h"

#include "cabinet/AlarmSources.h"
#include "cabinet/ThresholdScale.h"
#include "cabinet/Windows1252.h"

namespace rmk40::web {

using nlohmann::json;

namespace {

json Value(const Answer<int>& answer)
{
    return answer ? json(*answer) : json(nullptr);
}

// The name the cabinet stores for the source, else the board's own caption.
std::string LampName(const AlarmSource& source, const std::optional<cabinet::PublishedIdentity>& identity)
{
    // A name is matched by the address of its source, not by text, so the identity must point at
    // the same AlarmSource objects that EvaluatedSources lists.
    if (identity)
        for (const auto& [named, text] : identity->names)
            if (named == &source)
                return Windows1252ToUtf8(text);
    return Windows1252ToUtf8(source.DefaultName);
}

// "alarm", "ok", "unused" (the cabinet marks the input as not there, the
// board's "nicht verwendet"), or null: no answer.
json LampState(const Snapshot* reading, const AlarmSource& source)
{
    if (!reading || !reading->StatusAnswered())
        return nullptr;
    const AlarmStatus& status = reading->Status;
    // Absence is tested first, so an input that is not there shows as "unused" whatever its alarm
    // bits say. If none of the three tests holds, the state is unknown and stays null.
    if (status.Absent(source.Position))
        return "unused";
    if (status.Alarm(source.Position))
        return "alarm";
    if (status.Clear(source.Position))
        return "ok";
    return nullptr;
}

// Only fields that were answered get a key; with no identity at all the object is empty, not null.
json Identity(const std::optional<cabinet::PublishedIdentity>& identity)
{
    json out = json::object();
    if (!identity)
        return out;
    const auto put = [&](const char* key, const Answer<std::string>& value) {
        if (value)
            out[key] = Windows1252ToUtf8(*value);
    };
    put("manufacturer", identity->manufacturer);
    put("model", identity->model);
    put("firmware", identity->firmware);
    put("serial", identity->serial);
    return out;
}

}  // namespace

std::string JsonText(const json& value)
{
    // An indent of -1 gives compact text on a single line, as line breaks inside strings are
    // escaped.
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::int64_t EpochMilliseconds(std::chrono::system_clock::time_point when)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count();
}

json CabinetState(const service::CabinetView& cabinet)
{
    // The report is dereferenced without a test, so the view must carry one.
    const service::CabinetReport& report = *cabinet.report;
    const Snapshot* reading = report.current();
    json state;
    state["name"] = cabinet.name;
    state["description"] = cabinet.description;
    state["answering"] = reading != nullptr;
    state["lastAnswer"] = report.status.lastSuccess ? json(EpochMilliseconds(*report.status.lastSuccess)) : json();
    state["identity"] = Identity(report.identity);
    state["temperature"] = reading ? Value(reading->Temperature) : json();
    state["humidity"] = reading ? Value(reading->Humidity) : json();
    json phases = json::array();
    for (int i = 0; i < 3; ++i) {
        // A phase the cabinet marks absent has no value and is not shown.
        const bool absent = reading && reading->StatusAnswered() && reading->Status.PhaseAbsent(i);
        phases.push_back(reading && !absent ? Value(reading->Phases[static_cast<std::size_t>(i)]) : json());
    }
    state["phases"] = phases;
    json lamps = json::array();
    json alarms = json::array();
    for (const AlarmSource* source : EvaluatedSources()) {
        const std::string name = LampName(*source, report.identity);
        const json lampState = LampState(reading, *source);
        lamps.push_back({{"source", source->MachineName}, {"name", name}, {"state", lampState}});
        // Collects the names of the lamps in alarm, so a page need not search the list. A null or
        // "unused" state does not count.
        if (lampState == "alarm")
            alarms.push_back(name);
    }
    state["lamps"] = lamps;
    state["alarms"] = alarms;
    json outputs = json::object();
    const auto output = [&](const char* key, bool on, std::size_t index) {
        // `on` comes from the reading and is null without one, while `forced` comes from the
        // report itself and so can still be known when the cabinet does not answer.
        outputs[key] = {{"on", reading ? json(on) : json()},
                        {"forced", report.forced[index] ? json(*report.forced[index]) : json()}};
    };
    output("fan", reading && reading->Outputs.Fan, 0);
    output("security", reading && reading->Outputs.SecurityAlarm, 1);
    output("digital1", reading && reading->Outputs.Digital1, 2);
    state["outputs"] = outputs;
    json thresholds = json::object();
    for (const ThresholdScale& scale : ThresholdScales) {
        const Answer<int>* index = reading ? &reading->ThresholdOf(scale.Which) : nullptr;
        json threshold = {{"value", nullptr}, {"unit", Windows1252ToUtf8(scale.Unit)}};
        // Three things must hold before the scale is asked for a value: a reading, an answer in
        // it, and an index the scale has a step for. Otherwise the value stays null and the unit
        // is still given.
        if (index && *index && scale.HasStep(**index))
            threshold["value"] = scale.ValueOf(**index);
        thresholds[std::string(scale.MachineName)] = threshold;
    }
    state["thresholds"] = thresholds;
    return state;
}

json ChangedKeys(const json& before, const json& now)
{
    json changed = json::object();
    // Values are compared whole: one lamp that changes sends the full list of lamps. Only keys of
    // `now` are visited, so a key that vanished would go unnoticed.
    for (auto it = now.begin(); it != now.end(); ++it)
        if (before.is_null() || !before.contains(it.key()) || before[it.key()] != it.value())
            changed[it.key()] = it.value();
    // Set even when nothing changed, since the page needs it to tell which cabinet the update
    // belongs to.
    changed["name"] = now["name"];
    return changed;
}

}  // namespace rmk40::web
