/*
 * Turns the text of a client's SET VAR or instant command into a typed write, and lists the names
 * and values that are accepted. Listing and parsing share their sources, so they can't drift
 * apart: a threshold value is matched against the very texts NutEnumValues lists, and command
 * names are put together from kOutputs wherever they are listed, parsed or described. The
 * functions only return values and carry out no write themselves.
 */
#include "service/NutWrites.h"

#include "cabinet/Windows1252.h"

#include <algorithm>
#include <array>
#include <utility>

namespace rmk40::service {

namespace {

struct OutputName {
    Output output;
    const char* caption;
};

// An output added here gets its two commands in the list, the parser and the descriptions at once;
// the array's size has to grow with it.
constexpr std::array<OutputName, 3> kOutputs = {{
    {Output::Fan, "fan output"},
    {Output::SecurityAlarm, "security alarm output"},
    {Output::Digital1, "digital output 1"},
}};

// The row of a variable the cabinet's device serves, if the client may set it.
std::optional<NutNamed> WritableNamed(const std::string& variable)
{
    std::optional<NutNamed> named = NutNamedOn(variable, NutDeviceKind::Cabinet);
    return named && named->Row->Writable ? named : std::nullopt;
}

// Valid UTF-8 without control characters, every character one of
// Windows-1252's, at most as many as the variable's size.
std::optional<std::string> DeviceName(const std::string& utf8, int size)
{
    // An empty name is refused, and so is a text NutSafeText would alter: it is rejected rather
    // than silently cleaned.
    if (utf8.empty() || NutSafeText(utf8) != utf8)
        return std::nullopt;
    // Converting there and back shows whether a character was lost on the way. The size is
    // compared with the converted bytes, one per character: "Tür" takes four bytes in UTF-8 but
    // counts as three.
    std::string bytes = Utf8ToWindows1252(utf8);
    if (Windows1252ToUtf8(bytes) != utf8 || bytes.size() > static_cast<std::size_t>(size))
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

// Goes by what this device serves. NutSetRequest is given no device and goes by the table of names
// alone, so it can't answer this.
bool NutWritable(const NutDevice& device, const std::string& variable)
{
    const NutVariable* served = device.variable(variable);
    return served && served->writable;
}

std::vector<std::string> NutEnumValues(const std::string& variable)
{
    std::vector<std::string> values;
    if (const std::optional<NutNamed> named = WritableNamed(variable); named && named->Row->ScaleValues) {
        const ThresholdScale& scale = ScaleOf(static_cast<Threshold>(named->Member));
        for (int index = 0; index < scale.StepCount; ++index)
            values.push_back(std::to_string(scale.ValueOf(index)));
    }
    return values;
}

// A threshold's value becomes the index of its step, a name becomes the device's bytes.
// InvalidValue means that the variable can be set but not to this value.
std::variant<CabinetWrite, NutError> NutSetRequest(const std::string& variable, const std::string& value)
{
    const std::optional<NutNamed> named = WritableNamed(variable);
    if (named && named->Row->From == NutFrom::Threshold) {
        const std::vector<std::string> steps = NutEnumValues(variable);
        // The comparison is by text, so "07" or "+7" doesn't match a listed "7". The position is
        // what the write carries: the third listed value gives step 2.
        const auto step = std::find(steps.begin(), steps.end(), value);
        if (step == steps.end())
            return NutError::InvalidValue;
        return CabinetWrite {
            ThresholdWrite {static_cast<Threshold>(named->Member), static_cast<int>(step - steps.begin())}, {}};
    }
    if (named && named->Row->From == NutFrom::InputName) {
        const auto input = static_cast<NamedInput>(named->Member);
        std::optional<std::string> bytes = DeviceName(value, named->Row->Size);
        if (!bytes)
            return NutError::InvalidValue;
        return CabinetWrite {NameWrite {&StatusSourceOf(input), input, std::move(*bytes)}, {}};
    }
    // Reached by unknown names and unwritable variables alike, and by a writable row that is
    // neither a threshold nor an input name.
    return NutError::Readonly;
}

const std::vector<std::string>& NutCommandNames()
{
    // Built at the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (const OutputName& output : kOutputs)
            for (const char* mode : {".auto", ".force"})
                all.push_back(NutOutputVariable(output.output) + mode);
        return all;
    }();
    return names;
}

// The match is exact, case included; true in the write stands for forced on, false for automatic.
std::optional<OutputWrite> NutCommand(const std::string& command)
{
    for (const OutputName& output : kOutputs) {
        const std::string stem = NutOutputVariable(output.output);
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
        const std::string stem = NutOutputVariable(output.output);
        if (command == stem + ".force")
            return std::string("Force the ") + output.caption + " on";
        if (command == stem + ".auto")
            return std::string("Return the ") + output.caption + " to automatic";
    }
    return "Unavailable";
}

}  // namespace rmk40::service
