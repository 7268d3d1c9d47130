#pragma once
// The names rmk40d serves a cabinet under over the NUT protocol, with the
// flags NUT's server publishes per variable (type, string size, writable,
// enumerated values) and where each value comes from. The rows live in
// NutNames.def; the service and NutDevice both go by them, so a variable is
// added in one place.

#include "cabinet/AlarmSources.h"
#include "cabinet/Device.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rmk40 {

// The devices of a cabinet: its own and each of its two UPS.
enum class NutDeviceKind { Cabinet, Ups, Both };

enum class NutType { String, Enum, Number };

// Where a value comes from in what the cabinet's poll last published.
enum class NutFrom {
    DeviceKind,   // which of the devices it is
    Identity,     // the identity field (Item)
    Temperature,  // the reading's
    Humidity,
    Threshold,    // the step of the threshold (Item), as its value
    Phase,        // volts of phase Item
    PhasesInUse,  // counted from the status
    Alarm,        // the status mark of each evaluated source
    Output,       // the output's (Item) state
    Forced,       // what the service made of the output (Item)
    InputName,    // the names the device takes, one per input
    ContactName,  // the security and door contacts' names, which it only shows
    Cabinet,      // the name of the cabinet a UPS belongs to
    UpsStatus,    // made of the UPS's mains and battery marks
    UpsAlarm,     // the status mark of the UPS's source of kind Item
    UpsName,      // the name of the UPS's source of kind Item
};

struct NutName {
    std::string_view Variable;  // "<source>" stands for each member of a family
    NutDeviceKind Device;
    std::string_view Description;
    NutType Type;
    int Size;  // of a string
    bool Writable;
    bool ScaleValues;  // the values are the threshold's (Item) steps
    NutFrom From;
    int Item;

    constexpr bool Family() const
    {
        return From == NutFrom::Alarm || From == NutFrom::InputName || From == NutFrom::ContactName;
    }
    constexpr bool ServedOn(NutDeviceKind device) const { return Device == NutDeviceKind::Both || Device == device; }
};

#define RMK40_NUT_NAME(variable, device, description, type, size, writable, scale, from, item)                         \
    NutName {variable, NutDeviceKind::device, description,           NutType::type, size, writable,                    \
             scale,    NutFrom::from,         static_cast<int>(item)},

inline constexpr auto NutNames = std::to_array<NutName>({
#include "cabinet/NutNames.def"
});

#undef RMK40_NUT_NAME

// The members of a row: the positions of the evaluated sources for the
// alarms, the named inputs (as int) for the names, the row's Item else.
std::vector<int> NutMembers(const NutName& row);
// The variable of one member of a row.
std::string NutVariableOf(const NutName& row, int member);

// A variable served on a kind of device (Both: on any of them): its row and
// member.
struct NutNamed {
    const NutName* Row;
    int Member;
};
std::optional<NutNamed> NutNamedOn(std::string_view variable, NutDeviceKind device);
// GET DESC's answer; "Unavailable" for a name not in the table.
std::string_view NutDescriptionOf(std::string_view variable);

// The variables the cabinet's device is read by.
std::string NutVariableName(NutFrom from, int item = 0);
std::string NutIdentityVariable(IdentityField field);
std::string NutThresholdVariable(Threshold which);
std::string NutPhaseVariable(int phaseIndex);
std::string NutOutputVariable(Output output);
std::string NutForcedVariable(Output output);
std::string NutAlarmVariable(const AlarmSource& source);
std::string NutNameVariable(NamedInput input);

}  // namespace rmk40
