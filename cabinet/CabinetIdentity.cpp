#include "cabinet/CabinetIdentity.h"

namespace rmk40 {

const NameOfInput* CabinetIdentity::Of(NamedInput input) const
{
    for (const NameOfInput& name : Names)
        if (name.Input == input)
            return &name;
    return nullptr;
}

const NameOfInput* CabinetIdentity::Of(const AlarmSource& source) const
{
    const Answer<NamedInput> input = NamedInputOf(source);
    return input ? Of(*input) : nullptr;
}

CabinetIdentity ReadCabinetIdentity(Device& device)
{
    const AlarmStatus status = device.ReadAlarmStatus();
    CabinetIdentity id;
    id.Manufacturer = device.Identity(IdentityField::Manufacturer);
    id.Model = device.Identity(IdentityField::Model);
    id.Firmware = device.Identity(IdentityField::Firmware);
    id.Serial = device.Identity(IdentityField::Serial);
    for (int i = 0; i <= static_cast<int>(NamedInput::Door); ++i) {
        const auto input = static_cast<NamedInput>(i);
        const AlarmSource& source = StatusSourceOf(input);
        id.Names.push_back({input, &source, device.ReadName(input), !status.Absent(source.Position)});
    }
    return id;
}

}  // namespace rmk40
