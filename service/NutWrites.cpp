#include "service/NutWrites.h"

#include "cabinet/Windows1252.h"

#include <algorithm>
#include <array>
#include <utility>

namespace rmk40::service {

namespace {

struct ThresholdName {
    const char* variable;
    Threshold which;
};

constexpr std::array<ThresholdName, 3> kThresholds = {{
    {"ambient.temperature.high", Threshold::TemperatureAlarm},
    {"ambient.humidity.high", Threshold::HumidityAlarm},
    {"rmk40.fan.temperature", Threshold::Fan},
}};

struct OutputName {
    const char* part;  // rmk40.output.<part>
    Output output;
    const char* caption;
};

constexpr std::array<OutputName, 3> kOutputs = {{
    {"fan", Output::Fan, "fan output"},
    {"security", Output::SecurityAlarm, "security alarm output"},
    {"digital1", Output::Digital1, "digital output 1"},
}};

const ThresholdName* ThresholdNamed(const std::string& variable)
{
    for (const ThresholdName& threshold : kThresholds)
        if (variable == threshold.variable)
            return &threshold;
    return nullptr;
}

// "rmk40.ups1.mains.name" -> the source whose name the device stores.
const AlarmSource* NamedSource(const std::string& variable)
{
    for (const AlarmSource* source : EvaluatedSources()) {
        if (!source->NamedByDevice() || !NamedInputOf(*source))
            continue;
        std::string name = "rmk40." + std::string(source->MachineName) + ".name";
        std::replace(name.begin() + 6, name.end() - 5, '_', '.');
        if (name == variable)
            return source;
    }
    return nullptr;
}

// Valid UTF-8 without control characters, every character one of
// Windows-1252's, at most 46 of them.
std::optional<std::string> DeviceName(const std::string& utf8)
{
    if (utf8.empty() || NutSafeText(utf8) != utf8)
        return std::nullopt;
    std::string bytes = Utf8ToWindows1252(utf8);
    if (Windows1252ToUtf8(bytes) != utf8 || bytes.size() > kMaxNameCharacters)
        return std::nullopt;
    return bytes;
}

}  // namespace

std::vector<std::string> NutWritableVariables(const NutDevice& device)
{
    std::vector<std::string> names;
    for (const NutVariable& variable : device.variables)
        if (NutWritable(device, variable.name))
            names.push_back(variable.name);
    return names;
}

bool NutWritable(const NutDevice& device, const std::string& variable)
{
    return device.name == device.cabinet && device.variable(variable)
        && (ThresholdNamed(variable) || NamedSource(variable));
}

std::string NutWritableType(const std::string& variable)
{
    return ThresholdNamed(variable) ? "ENUM RW" : "STRING:" + std::to_string(kMaxNameCharacters) + " RW";
}

std::vector<std::string> NutEnumValues(const std::string& variable)
{
    std::vector<std::string> values;
    if (const ThresholdName* threshold = ThresholdNamed(variable)) {
        const ThresholdScale& scale = ScaleOf(threshold->which);
        for (int index = 0; index < scale.StepCount; ++index)
            values.push_back(std::to_string(scale.ValueOf(index)));
    }
    return values;
}

std::variant<CabinetWrite, NutError> NutSetRequest(const std::string& variable, const std::string& value)
{
    if (const ThresholdName* threshold = ThresholdNamed(variable)) {
        const std::vector<std::string> steps = NutEnumValues(variable);
        const auto step = std::find(steps.begin(), steps.end(), value);
        if (step == steps.end())
            return NutError::InvalidValue;
        return CabinetWrite {ThresholdWrite {threshold->which, static_cast<int>(step - steps.begin())}, {}};
    }
    if (const AlarmSource* source = NamedSource(variable)) {
        std::optional<std::string> bytes = DeviceName(value);
        if (!bytes)
            return NutError::InvalidValue;
        return CabinetWrite {NameWrite {source, *NamedInputOf(*source), std::move(*bytes)}, {}};
    }
    return NutError::Readonly;
}

const std::vector<std::string>& NutCommandNames()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (const OutputName& output : kOutputs)
            for (const char* mode : {".auto", ".force"})
                all.push_back(std::string("rmk40.output.") + output.part + mode);
        return all;
    }();
    return names;
}

std::optional<OutputWrite> NutCommand(const std::string& command)
{
    for (const OutputName& output : kOutputs) {
        const std::string stem = std::string("rmk40.output.") + output.part;
        if (command == stem + ".force")
            return OutputWrite {output.output, true};
        if (command == stem + ".auto")
            return OutputWrite {output.output, false};
    }
    return std::nullopt;
}

std::string NutCommandDescription(const std::string& command)
{
    for (const OutputName& output : kOutputs) {
        const std::string stem = std::string("rmk40.output.") + output.part;
        if (command == stem + ".force")
            return std::string("Force the ") + output.caption + " on";
        if (command == stem + ".auto")
            return std::string("Return the ") + output.caption + " to automatic";
    }
    return "Unavailable";
}

std::string NutForcedVariable(Output output)
{
    for (const OutputName& name : kOutputs)
        if (name.output == output)
            return std::string("rmk40.output.") + name.part + ".forced";
    return {};
}

}  // namespace rmk40::service
