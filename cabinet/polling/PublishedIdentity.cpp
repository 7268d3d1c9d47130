/*
 * Copies what an initialisation read into the identity that the poll side publishes, walking the
 * evaluated sources in their order.
 */
#include "cabinet/polling/PublishedIdentity.h"

namespace rmk40::cabinet {

PublishedIdentity PublishedIdentityOf(const rmk40::CabinetIdentity& read)
{
    PublishedIdentity id {read.Manufacturer, read.Model, read.Firmware, read.Serial, {}, {}};
    for (const AlarmSource* source : EvaluatedSources()) {
        const NameOfInput* input = read.Of(*source);
        if (input == nullptr)
            id.names.emplace_back(source, std::string(source->DefaultName));
        else if (input->InUse && input->Name)
            id.names.emplace_back(source, *input->Name);
    }
    // The door is looked up by itself; when it is not in use, doorName stays without an answer.
    if (const NameOfInput* door = read.Of(NamedInput::Door); door && door->InUse)
        id.doorName = door->Name;
    return id;
}

}  // namespace rmk40::cabinet
