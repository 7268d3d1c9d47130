/*
 * Turns the rows of the NutNames table into the variable names used over NUT, and such a name back
 * into its row and member. A family row stands for several variables, so NutMembers lists its
 * members and NutVariableOf puts each one's name in place of the placeholder. NutNamedOn goes the
 * other way by building these same names and comparing them, so the two directions agree without
 * any parsing. The functions at the end pick a row by value source and item.
 */
#include "cabinet/NutNames.h"

#include <algorithm>

namespace rmk40 {

namespace {

constexpr std::string_view kMember = "<source>";

// "ups1_battery" -> "ups1.battery": NUT's names are parted by dots.
std::string Dotted(std::string_view machineName)
{
    std::string name(machineName);
    std::replace(name.begin(), name.end(), '_', '.');
    return name;
}

// The door contact has no alarm source of its own; it is named as itself.
std::string MemberName(const NutName& row, int member)
{
    // SourceAt's result is used unchecked, so member has to be the position of an existing source,
    // as NutMembers gives it.
    if (row.From == NutFrom::Alarm)
        return Dotted(SourceAt(member)->MachineName);
    const auto input = static_cast<NamedInput>(member);
    return input == NamedInput::Door ? "door" : Dotted(StatusSourceOf(input).MachineName);
}

bool InputNamedByDevice(NamedInput input)
{
    return input != NamedInput::Door && StatusSourceOf(input).NamedByDevice();
}

// A family's row matches whatever the item is, so membership is not checked here; any other row
// needs the same item. The first match in table order wins.
const NutName* RowOf(NutFrom from, int item)
{
    for (const NutName& row : NutNames)
        if (row.From == from && (row.Family() || row.Item == item))
            return &row;
    return nullptr;
}

}  // namespace

std::vector<int> NutMembers(const NutName& row)
{
    std::vector<int> members;
    switch (row.From) {
    case NutFrom::Alarm:
        for (const AlarmSource* source : EvaluatedSources())
            members.push_back(source->Position);
        break;
    case NutFrom::InputName:
    case NutFrom::ContactName:
        // An input up to Door falls to exactly one of the two name families; one numbered after
        // Door would be in neither.
        for (int input = 0; input <= static_cast<int>(NamedInput::Door); ++input)
            if (InputNamedByDevice(static_cast<NamedInput>(input)) == (row.From == NutFrom::InputName))
                members.push_back(input);
        break;
    default: members.push_back(row.Item);
    }
    return members;
}

std::string NutVariableOf(const NutName& row, int member)
{
    std::string name(row.Variable);
    if (const std::size_t at = name.find(kMember); row.Family() && at != std::string::npos)
        name.replace(at, kMember.size(), MemberName(row, member));
    return name;
}

std::optional<NutNamed> NutNamedOn(std::string_view variable, NutDeviceKind device)
{
    for (const NutName& row : NutNames) {
        // Both lifts the filter altogether; ServedOn(Both) would match only the rows marked Both
        // and miss those of a single device kind.
        if (device != NutDeviceKind::Both && !row.ServedOn(device))
            continue;
        for (const int member : NutMembers(row))
            if (NutVariableOf(row, member) == variable)
                return NutNamed {&row, member};
    }
    return std::nullopt;
}

std::string_view NutDescriptionOf(std::string_view variable)
{
    const std::optional<NutNamed> named = NutNamedOn(variable, NutDeviceKind::Both);
    return named ? named->Row->Description : "Unavailable";
}

std::string NutVariableName(NutFrom from, int item)
{
    const NutName* row = RowOf(from, item);
    return row ? NutVariableOf(*row, item) : std::string();
}

std::string NutIdentityVariable(IdentityField field)
{
    return NutVariableName(NutFrom::Identity, static_cast<int>(field));
}

std::string NutThresholdVariable(Threshold which)
{
    return NutVariableName(NutFrom::Threshold, static_cast<int>(which));
}

std::string NutPhaseVariable(int phaseIndex)
{
    return NutVariableName(NutFrom::Phase, phaseIndex);
}

std::string NutOutputVariable(Output output)
{
    return NutVariableName(NutFrom::Output, static_cast<int>(output));
}

std::string NutForcedVariable(Output output)
{
    return NutVariableName(NutFrom::Forced, static_cast<int>(output));
}

std::string NutAlarmVariable(const AlarmSource& source)
{
    return NutVariableName(NutFrom::Alarm, source.Position);
}

std::string NutNameVariable(NamedInput input)
{
    const int member = static_cast<int>(input);
    // This is the split NutMembers makes, so the input is a member of the row chosen.
    return NutVariableName(InputNamedByDevice(input) ? NutFrom::InputName : NutFrom::ContactName, member);
}

}  // namespace rmk40
