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

Identity IdentityOf(const CabinetIdentity& identity)
{
    Identity id {identity.Manufacturer, identity.Model, identity.Firmware, identity.Serial, {}};
    for (const NameOfInput& name : identity.Names)
        id.Names.emplace_back(NameKey(name.Input), name.Name);
    return id;
}

}  // namespace rmk40::ctl
