/*
 * Builds the NUT devices of a cabinet from its published report and formats their texts for the
 * protocol. A cabinet gives three devices, numbered 0 for itself and 1 and 2 for its UPS, whose
 * names add a suffix. The table NutNames drives the contents: VariablesOf walks its rows, ValueOf
 * fetches a value for each member, and a value the report lacks leaves the variable out. The
 * sorted list that results is what NutDevice::variable searches.
 */
#include "service/NutDevices.h"

#include "cabinet/AlarmSources.h"
#include "cabinet/Windows1252.h"

#include <algorithm>
#include <array>
#include <utility>

namespace rmk40::service {

namespace {

// Indexed by the UPS number less one. Names are both built and taken apart with these, so the two
// directions agree.
constexpr std::array<const char*, 2> kUpsSuffixes = {"-ups1", "-ups2"};

std::optional<std::string> Number(const Answer<int>& value)
{
    return value ? std::optional(std::to_string(*value)) : std::nullopt;
}

// An alarm whose state is not known gives no value, which keeps it apart from "0", no alarm.
std::optional<std::string> Mark(const AlarmStatus& status, const AlarmSource& source)
{
    const Answer<bool> alarm = status.MarkedAlarmOf(source);
    return alarm ? std::optional<std::string>(*alarm ? "1" : "0") : std::nullopt;
}

// The device's texts are Windows-1252 and the NUT side speaks UTF-8, so they are converted before
// anything else handles them.
std::optional<std::string> Text(const Answer<std::string>& text)
{
    return text ? std::optional(Windows1252ToUtf8(*text)) : std::nullopt;
}

const Answer<std::string>& IdentityText(const cabinet::PublishedIdentity& identity, IdentityField field)
{
    switch (field) {
    case IdentityField::Manufacturer: return identity.manufacturer;
    case IdentityField::Model: return identity.model;
    case IdentityField::Serial: return identity.serial;
    case IdentityField::Firmware: break;
    }
    return identity.firmware;
}

// The name the device stores for a source in use; the security and door
// contacts' too, which the board's names dialog shows.
std::optional<std::string> SourceName(const CabinetReport& report, const AlarmSource& source)
{
    // Matches by the source's address, not its contents: the caller must pass the very object that
    // the report's names point to, as a copy would find nothing.
    if (report.identity)
        for (const auto& [named, text] : report.identity->names)
            if (named == &source)
                return Windows1252ToUtf8(text);
    return std::nullopt;
}

std::optional<std::string> InputName(const CabinetReport& report, NamedInput input)
{
    // The door's name is kept in a field of its own and not looked up among the alarm sources'
    // names.
    if (input != NamedInput::Door)
        return SourceName(report, StatusSourceOf(input));
    return report.identity ? Text(report.identity->doorName) : std::nullopt;
}

// The reading holds the index of a step, not the threshold itself; the scale turns it into the
// value. An index the scale does not have gives no value.
std::optional<std::string> ThresholdValue(const Snapshot& reading, Threshold which)
{
    const Answer<int>& index = reading.ThresholdOf(which);
    if (!index || !ScaleOf(which).HasStep(*index))
        return std::nullopt;
    return std::to_string(ScaleOf(which).ValueOf(*index));
}

bool OutputOn(const OutputStates& outputs, Output output)
{
    switch (output) {
    case Output::Fan: return outputs.Fan;
    case Output::SecurityAlarm: return outputs.SecurityAlarm;
    case Output::Digital1: break;
    }
    return outputs.Digital1;
}

std::string PhasesInUse(const AlarmStatus& status)
{
    int phases = 0;
    for (int phase = 0; phase < 3; ++phase)
        phases += status.PhaseAbsent(phase) ? 0 : 1;
    return std::to_string(phases);
}

// Two alarms make the status: none gives "OL", mains alone "OB", battery alone "OL LB", both "OB
// LB".
std::string UpsStatus(const AlarmStatus& status, int ups)
{
    const bool onBattery = status.Alarm(SourceOf(AlarmSourceKind::UpsMains, ups).Position);
    const bool batteryLow = status.Alarm(SourceOf(AlarmSourceKind::UpsBattery, ups).Position);
    return std::string(onBattery ? "OB" : "OL") + (batteryLow ? " LB" : "");
}

// The value of one member of a row on the cabinet's device (ups 0) or a
// UPS's, from the published report; none where the report has none.
std::optional<std::string> ValueOf(const NutName& row, int member, const CabinetView& cabinet, const Snapshot& reading,
                                   int ups)
{
    const CabinetReport& report = *cabinet.report;
    // What member means depends on the row's kind: it is cast to that kind's enum or used as an
    // index without a check here. NutMembers must therefore yield only numbers that fit the row.
    switch (row.From) {
    case NutFrom::DeviceKind: return ups == 0 ? "rmk40" : "ups";
    case NutFrom::Identity:
        return report.identity ? Text(IdentityText(*report.identity, static_cast<IdentityField>(member)))
                               : std::nullopt;
    case NutFrom::Temperature: return Number(reading.Temperature);
    case NutFrom::Humidity: return Number(reading.Humidity);
    case NutFrom::Threshold: return ThresholdValue(reading, static_cast<Threshold>(member));
    case NutFrom::Phase: return Number(reading.Phases[static_cast<std::size_t>(member)]);
    case NutFrom::PhasesInUse: return PhasesInUse(reading.Status);
    case NutFrom::Alarm: return Mark(reading.Status, *SourceAt(member));
    case NutFrom::Output: return OutputOn(reading.Outputs, static_cast<Output>(member)) ? "on" : "off";
    case NutFrom::Forced: {
        // The optional tells whether the state is known, and the test below asks only that: a
        // known false still gives "0".
        const std::optional<bool> forced = report.forced[static_cast<std::size_t>(member)];
        return forced ? std::optional(std::string(*forced ? "1" : "0")) : std::nullopt;
    }
    case NutFrom::InputName:
    case NutFrom::ContactName: return InputName(report, static_cast<NamedInput>(member));
    case NutFrom::Cabinet: return cabinet.name;
    case NutFrom::UpsStatus: return UpsStatus(reading.Status, ups);
    case NutFrom::UpsAlarm: return Mark(reading.Status, SourceOf(static_cast<AlarmSourceKind>(member), ups));
    case NutFrom::UpsName: return SourceName(report, SourceOf(static_cast<AlarmSourceKind>(member), ups));
    }
    return std::nullopt;
}

// The variables of a device, as the table of names has them, sorted by name.
std::vector<NutVariable> VariablesOf(const CabinetView& cabinet, const Snapshot& reading, int ups)
{
    const NutDeviceKind kind = ups == 0 ? NutDeviceKind::Cabinet : NutDeviceKind::Ups;
    std::vector<NutVariable> variables;
    for (const NutName& row : NutNames) {
        if (!row.ServedOn(kind))
            continue;
        // The values pass through NutSafeText here, so the variables hold only valid UTF-8 without
        // control characters. A writable row stays writable on the cabinet's own device alone; a
        // UPS shows it read-only.
        for (const int member : NutMembers(row))
            if (std::optional<std::string> value = ValueOf(row, member, cabinet, reading, ups))
                variables.push_back(
                    {NutVariableOf(row, member), NutSafeText(*value), row.Type, row.Size, row.Writable && ups == 0});
    }
    // NutDevice::variable searches by halves, so this order and its comparison must stay the same.
    std::sort(variables.begin(), variables.end(),
              [](const NutVariable& a, const NutVariable& b) { return a.name < b.name; });
    return variables;
}

NutDevice CabinetDevice(const CabinetView& cabinet)
{
    // Starts out stale and without variables; only a current reading changes that. A cabinet
    // without one thus keeps its device, and a client can tell stale data from an unknown name.
    NutDevice device {cabinet.name, cabinet.description, cabinet.name, true, {}};
    if (const Snapshot* reading = cabinet.report->current()) {
        device.stale = false;
        device.variables = VariablesOf(cabinet, *reading, 0);
    }
    return device;
}

NutDevice UpsDevice(const CabinetView& cabinet, int ups)
{
    // The number must be 1 or 2, as the index is not checked. For UPS 1 of "nord" described as
    // "Hall" this gives "nord-ups1" and "UPS 1 of nord (Hall)".
    const std::string name = cabinet.name + kUpsSuffixes[static_cast<std::size_t>(ups - 1)];
    std::string description = "UPS " + std::to_string(ups) + " of " + cabinet.name;
    if (!cabinet.description.empty())
        description += " (" + cabinet.description + ")";
    NutDevice device {name, description, cabinet.name, true, {}};
    if (const Snapshot* reading = cabinet.report->current()) {
        device.stale = false;
        device.variables = VariablesOf(cabinet, *reading, ups);
    }
    return device;
}

}  // namespace

const NutVariable* NutDevice::variable(std::string_view wanted) const
{
    const auto found = std::lower_bound(variables.begin(), variables.end(), wanted,
                                        [](const NutVariable& v, std::string_view name) { return v.name < name; });
    // lower_bound gives the first name not before the wanted one, which may be a different name,
    // hence the comparison. The pointer lives only as long as the device's list is left unchanged.
    return found != variables.end() && found->name == wanted ? &*found : nullptr;
}

std::vector<std::string> NutDeviceNames(const std::string& cabinet)
{
    // The position in this list is the device's number: 0 the cabinet, then the two UPS.
    return {cabinet, cabinet + kUpsSuffixes[0], cabinet + kUpsSuffixes[1]};
}

std::vector<NutDevice> NutDevicesOf(const CabinetView& cabinet)
{
    return {CabinetDevice(cabinet), UpsDevice(cabinet, 1), UpsDevice(cabinet, 2)};
}

// A cabinet's own name may end like a UPS's, so a name can be read in two ways: "nord-ups1" gives
// the cabinet "nord-ups1" with 0, then "nord" with 1. Which of them exists is for the caller to
// find out.
std::vector<NutDeviceName> NutDeviceReadings(const std::string& name)
{
    std::vector<NutDeviceName> readings {{name, 0}};
    for (int ups = 1; ups <= 2; ++ups) {
        const std::string_view suffix = kUpsSuffixes[static_cast<std::size_t>(ups - 1)];
        // Strictly longer, because "-ups1" alone would leave an empty cabinet name.
        if (name.size() > suffix.size() && std::string_view(name).ends_with(suffix))
            readings.push_back({name.substr(0, name.size() - suffix.size()), ups});
    }
    return readings;
}

// Takes the numbers that NutDeviceReadings gives; others than 0, 1 and 2 are not allowed.
NutDevice NutDeviceOf(const CabinetView& cabinet, int ups)
{
    return ups == 0 ? CabinetDevice(cabinet) : UpsDevice(cabinet, ups);
}

const std::string& NutUpsStatusVariable()
{
    static const std::string name = NutVariableName(NutFrom::UpsStatus);
    return name;
}

// The size matters for strings only: a writable string of size 32 gives "STRING:32 RW", a
// read-only number "NUMBER".
std::string NutTypeOf(const NutVariable& variable)
{
    std::string type = variable.type == NutType::Enum ? "ENUM"
        : variable.type == NutType::Number            ? "NUMBER"
                                                      : "STRING:" + std::to_string(variable.size);
    return variable.writable ? type + " RW" : type;
}

std::string NutDescription(std::string_view variable)
{
    return std::string(NutDescriptionOf(variable));
}

// Escapes quotes and backslashes, so that a"b becomes "a\"b" with its outer quotes. Other
// characters pass unchanged.
std::string NutQuoted(std::string_view text)
{
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

// Each byte that starts no valid sequence becomes one '?', and reading resumes at the very next
// byte, so a broken sequence does not swallow the good text after it.
std::string NutSafeText(std::string_view text)
{
    std::string safe;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // The lead byte's top bits tell the sequence's length; 0 marks a byte that cannot begin
        // one, such as a continuation byte.
        std::size_t length = byte < 0x80 ? 1
            : (byte >> 5) == 0x6         ? 2
            : (byte >> 4) == 0xE         ? 3
            : (byte >> 3) == 0x1E        ? 4
                                         : 0;
        // The length is tested first, which keeps the loop's reads inside the text: a lone 0xC3 at
        // the end asks for two bytes and is invalid.
        bool valid = length > 0 && i + length <= text.size();
        for (std::size_t k = 1; valid && k < length; ++k)
            valid = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        if (valid && length > 1) {
            // Overlong forms and surrogates are no UTF-8 either.
            const auto second = static_cast<unsigned char>(text[i + 1]);
            // The second byte decides these cases: ED A0 80 would be the surrogate U+D800 and
            // comes out as three '?', while F4 90 would lie beyond U+10FFFF.
            valid
                = !(byte == 0xC0 || byte == 0xC1 || (byte == 0xE0 && second < 0xA0) || (byte == 0xED && second >= 0xA0)
                    || (byte == 0xF0 && second < 0x90) || byte > 0xF4 || (byte == 0xF4 && second >= 0x90));
        }
        if (!valid) {
            safe += '?';
            ++i;
            continue;
        }
        // Line breaks fall under this too, so a value stays on one line. A C1 control takes two
        // bytes but gives one '?', since the whole sequence is skipped below.
        if (length == 1 && (byte < 0x20 || byte == 0x7F))
            safe += '?';
        else if (length == 2 && byte == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0)
            safe += '?';  // C1 controls
        else
            safe.append(text.substr(i, length));
        i += length;
    }
    return safe;
}

}  // namespace rmk40::service
