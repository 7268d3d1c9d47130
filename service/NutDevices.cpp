#include "service/NutDevices.h"

#include "service/NutWrites.h"

#include "cabinet/AlarmSources.h"
#include "cabinet/Windows1252.h"

#include <algorithm>
#include <array>
#include <utility>

namespace rmk40::service {

namespace {

constexpr std::array<const char*, 2> kUpsSuffixes = {"-ups1", "-ups2"};

// "ups1_battery" -> "ups1.battery": NUT's names are parted by dots.
std::string Dotted(std::string_view machineName)
{
    std::string name(machineName);
    std::replace(name.begin(), name.end(), '_', '.');
    return name;
}

void Add(std::vector<NutVariable>& variables, std::string name, std::string value, bool number = false)
{
    variables.push_back({std::move(name), NutSafeText(value), number});
}

void AddNumber(std::vector<NutVariable>& variables, std::string name, const Answer<int>& value)
{
    if (value)
        Add(variables, std::move(name), std::to_string(*value), true);
}

void AddThreshold(std::vector<NutVariable>& variables, std::string name, const Snapshot& reading, Threshold which)
{
    const Answer<int>& index = reading.ThresholdOf(which);
    if (index && ScaleOf(which).HasStep(*index))
        Add(variables, std::move(name), std::to_string(ScaleOf(which).ValueOf(*index)), true);
}

void AddIdentity(std::vector<NutVariable>& variables, const exporter::CabinetIdentity& identity)
{
    const std::pair<const char*, const Answer<std::string>*> fields[] = {{"device.mfr", &identity.manufacturer},
                                                                         {"device.model", &identity.model},
                                                                         {"device.serial", &identity.serial},
                                                                         {"rmk40.firmware", &identity.firmware}};
    for (const auto& [name, text] : fields)
        if (*text)
            Add(variables, name, Windows1252ToUtf8(**text));
}

// Every name the device stores, the security and door contacts' too, which
// the board's names dialog shows.
void AddNames(std::vector<NutVariable>& variables, const exporter::CabinetIdentity& identity)
{
    for (const auto& [source, name] : identity.names)
        if (NamedInputOf(*source))
            Add(variables, "rmk40." + Dotted(source->MachineName) + ".name", Windows1252ToUtf8(name));
    if (identity.doorName)
        Add(variables, "rmk40.door.name", Windows1252ToUtf8(*identity.doorName));
}

void AddReading(std::vector<NutVariable>& variables, const Snapshot& reading)
{
    AddNumber(variables, "ambient.temperature", reading.Temperature);
    AddThreshold(variables, "ambient.temperature.high", reading, Threshold::TemperatureAlarm);
    AddNumber(variables, "ambient.humidity", reading.Humidity);
    AddThreshold(variables, "ambient.humidity.high", reading, Threshold::HumidityAlarm);
    AddThreshold(variables, "rmk40.fan.temperature", reading, Threshold::Fan);
    int phasesInUse = 0;
    for (int phase = 0; phase < 3; ++phase) {
        const Answer<int>& volts = reading.Phases[static_cast<std::size_t>(phase)];
        phasesInUse += reading.Status.PhaseAbsent(phase) ? 0 : 1;
        AddNumber(variables, "input.L" + std::to_string(phase + 1) + "-N.voltage", volts);
    }
    Add(variables, "input.phases", std::to_string(phasesInUse), true);
    for (const AlarmSource* source : EvaluatedSources())
        if (const Answer<bool> alarm = reading.Status.MarkedAlarmOf(*source))
            Add(variables, "rmk40." + Dotted(source->MachineName) + ".alarm", *alarm ? "1" : "0", true);
    Add(variables, "rmk40.output.fan", reading.Outputs.Fan ? "on" : "off");
    Add(variables, "rmk40.output.security", reading.Outputs.SecurityAlarm ? "on" : "off");
    Add(variables, "rmk40.output.digital1", reading.Outputs.Digital1 ? "on" : "off");
}

NutDevice CabinetDevice(const CabinetView& cabinet)
{
    NutDevice device {cabinet.name, cabinet.description, cabinet.name, true, {}};
    const Snapshot* reading = cabinet.report->current();
    if (!reading)
        return device;
    device.stale = false;
    Add(device.variables, "device.type", "rmk40");
    if (cabinet.report->identity)
        AddIdentity(device.variables, *cabinet.report->identity);
    AddReading(device.variables, *reading);
    if (cabinet.report->identity)
        AddNames(device.variables, *cabinet.report->identity);
    for (const Output output : {Output::Fan, Output::SecurityAlarm, Output::Digital1})
        if (const std::optional<bool> forced = cabinet.report->forced[static_cast<std::size_t>(output)])
            Add(device.variables, NutForcedVariable(output), *forced ? "1" : "0", true);
    std::sort(device.variables.begin(), device.variables.end(),
              [](const NutVariable& a, const NutVariable& b) { return a.name < b.name; });
    return device;
}

std::string UpsStatus(const AlarmStatus& status, int ups)
{
    const bool onBattery = status.Alarm(SourceOf(AlarmSourceKind::UpsMains, ups).Position);
    const bool batteryLow = status.Alarm(SourceOf(AlarmSourceKind::UpsBattery, ups).Position);
    return std::string(onBattery ? "OB" : "OL") + (batteryLow ? " LB" : "");
}

NutDevice UpsDevice(const CabinetView& cabinet, int ups)
{
    const std::string name = cabinet.name + kUpsSuffixes[static_cast<std::size_t>(ups - 1)];
    std::string description = "UPS " + std::to_string(ups) + " of " + cabinet.name;
    if (!cabinet.description.empty())
        description += " (" + cabinet.description + ")";
    NutDevice device {name, description, cabinet.name, true, {}};
    const Snapshot* reading = cabinet.report->current();
    if (!reading)
        return device;
    device.stale = false;
    Add(device.variables, "device.type", "ups");
    Add(device.variables, "rmk40.cabinet", cabinet.name);
    for (const AlarmSourceKind kind : {AlarmSourceKind::UpsBattery, AlarmSourceKind::UpsMains}) {
        const AlarmSource& source = SourceOf(kind, ups);
        const std::string part = kind == AlarmSourceKind::UpsBattery ? "battery" : "mains";
        if (const Answer<bool> alarm = reading->Status.MarkedAlarmOf(source))
            Add(device.variables, "rmk40." + part + ".alarm", *alarm ? "1" : "0", true);
        if (cabinet.report->identity)
            for (const auto& [named, text] : cabinet.report->identity->names)
                if (named == &source)
                    Add(device.variables, "rmk40." + part + ".name", Windows1252ToUtf8(text));
    }
    Add(device.variables, "ups.status", UpsStatus(reading->Status, ups));
    std::sort(device.variables.begin(), device.variables.end(),
              [](const NutVariable& a, const NutVariable& b) { return a.name < b.name; });
    return device;
}

}  // namespace

const NutVariable* NutDevice::variable(std::string_view wanted) const
{
    const auto found = std::lower_bound(variables.begin(), variables.end(), wanted,
                                        [](const NutVariable& v, std::string_view name) { return v.name < name; });
    return found != variables.end() && found->name == wanted ? &*found : nullptr;
}

std::vector<std::string> NutDeviceNames(const std::string& cabinet)
{
    return {cabinet, cabinet + kUpsSuffixes[0], cabinet + kUpsSuffixes[1]};
}

std::vector<NutDevice> NutDevicesOf(const CabinetView& cabinet)
{
    return {CabinetDevice(cabinet), UpsDevice(cabinet, 1), UpsDevice(cabinet, 2)};
}

std::vector<NutDeviceName> NutDeviceReadings(const std::string& name)
{
    std::vector<NutDeviceName> readings {{name, 0}};
    for (int ups = 1; ups <= 2; ++ups) {
        const std::string_view suffix = kUpsSuffixes[static_cast<std::size_t>(ups - 1)];
        if (name.size() > suffix.size() && std::string_view(name).ends_with(suffix))
            readings.push_back({name.substr(0, name.size() - suffix.size()), ups});
    }
    return readings;
}

NutDevice NutDeviceOf(const CabinetView& cabinet, int ups)
{
    return ups == 0 ? CabinetDevice(cabinet) : UpsDevice(cabinet, ups);
}

std::string NutDescription(std::string_view variable)
{
    static const std::pair<std::string_view, std::string_view> descriptions[] = {
        {"device.mfr", "Device manufacturer"},
        {"device.model", "Device model"},
        {"device.serial", "Device serial number"},
        {"device.type", "Device type"},
        {"ambient.temperature", "Ambient temperature (degrees C)"},
        {"ambient.temperature.high", "Temperature alarm threshold (degrees C)"},
        {"ambient.humidity", "Ambient relative humidity (percent)"},
        {"ambient.humidity.high", "Humidity alarm threshold (percent)"},
        {"input.phases", "Mains phases in use"},
        {"input.L1-N.voltage", "Phase 1 voltage (V)"},
        {"input.L2-N.voltage", "Phase 2 voltage (V)"},
        {"input.L3-N.voltage", "Phase 3 voltage (V)"},
        {"ups.status", "UPS status"},
        {"rmk40.firmware", "Firmware version of the cabinet's device"},
        {"rmk40.fan.temperature", "Temperature at which the fan runs (degrees C)"},
        {"rmk40.output.fan", "Fan output"},
        {"rmk40.output.security", "Security alarm output"},
        {"rmk40.output.digital1", "Digital output 1"},
        {"rmk40.cabinet", "Cabinet that watches this UPS"},
    };
    for (const auto& [name, text] : descriptions)
        if (name == variable)
            return std::string(text);
    if (variable.starts_with("rmk40.") && variable.ends_with(".alarm"))
        return "1 while the source is in alarm";
    if (variable.starts_with("rmk40.output.") && variable.ends_with(".forced"))
        return "1 while the service holds the output forced on, 0 while automatic";
    if (variable.starts_with("rmk40.") && variable.ends_with(".name"))
        return "Name of the input, as the device holds it";
    return "Unavailable";
}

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

std::string NutSafeText(std::string_view text)
{
    std::string safe;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        std::size_t length = byte < 0x80 ? 1
            : (byte >> 5) == 0x6         ? 2
            : (byte >> 4) == 0xE         ? 3
            : (byte >> 3) == 0x1E        ? 4
                                         : 0;
        bool valid = length > 0 && i + length <= text.size();
        for (std::size_t k = 1; valid && k < length; ++k)
            valid = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        if (valid && length > 1) {
            // Overlong forms and surrogates are no UTF-8 either.
            const auto second = static_cast<unsigned char>(text[i + 1]);
            valid
                = !(byte == 0xC0 || byte == 0xC1 || (byte == 0xE0 && second < 0xA0) || (byte == 0xED && second >= 0xA0)
                    || (byte == 0xF0 && second < 0x90) || byte > 0xF4 || (byte == 0xF4 && second >= 0x90));
        }
        if (!valid) {
            safe += '?';
            ++i;
            continue;
        }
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
