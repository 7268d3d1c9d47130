#include "tools/ctl/Reading.h"

namespace rmk40::ctl {

namespace {

// An input's key is its alarm source's machine name; the door contact has no
// alarm source of its own.
std::string_view NameKey(NamedInput input)
{
    return input == NamedInput::Door ? "door" : StatusSourceOf(input).MachineName;
}

}  // namespace

Identity ReadIdentity(Device& device)
{
    device.ReadAlarmStatus();
    Identity id;
    id.Manufacturer = device.Identity(IdentityField::Manufacturer);
    id.Model = device.Identity(IdentityField::Model);
    id.Firmware = device.Identity(IdentityField::Firmware);
    id.Serial = device.Identity(IdentityField::Serial);
    for (int i = 0; i <= static_cast<int>(NamedInput::Door); ++i) {
        const auto input = static_cast<NamedInput>(i);
        id.Names.emplace_back(NameKey(input), device.ReadName(input));
    }
    return id;
}

}  // namespace rmk40::ctl
