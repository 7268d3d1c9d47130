#include "tools/ctl/Reading.h"

namespace rmk40::ctl {

namespace {

// The names under their keys, in the device's order.
constexpr std::pair<std::string_view, NamedInput> kNameKeys[] = {
    {"phase1", NamedInput::Phase1},       {"phase2", NamedInput::Phase2},
    {"phase3", NamedInput::Phase3},       {"ups1Battery", NamedInput::Ups1Battery},
    {"ups1Mains", NamedInput::Ups1Mains}, {"ups2Battery", NamedInput::Ups2Battery},
    {"ups2Mains", NamedInput::Ups2Mains}, {"digital1", NamedInput::Digital1},
    {"digital2", NamedInput::Digital2},   {"digital3", NamedInput::Digital3},
    {"security", NamedInput::Security},   {"door", NamedInput::Door},
};

}  // namespace

Identity ReadIdentity(Device& device)
{
    device.ReadAlarmStatus();
    Identity id;
    id.Manufacturer = device.Identity(IdentityField::Manufacturer);
    id.Model = device.Identity(IdentityField::Model);
    id.Firmware = device.Identity(IdentityField::Firmware);
    id.Serial = device.Identity(IdentityField::Serial);
    for (const auto& [key, input] : kNameKeys)
        id.Names.emplace_back(key, device.ReadName(input));
    return id;
}

Answer<bool> AlarmOf(const AlarmStatus& status, const AlarmSource& source)
{
    if (status.Absent(source.Position))
        return NoAnswer;
    return status.Alarm(source.Position);
}

}  // namespace rmk40::ctl
