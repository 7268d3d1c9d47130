/*
 * Copies what an initialisation read into the published form, with a name for each evaluated
 * source that has one.
 */
#include "cabinet/polling/CabinetIdentity.h"

namespace rmk40::cabinet {

CabinetIdentity PublishedIdentity(const rmk40::CabinetIdentity& read)
{
    CabinetIdentity id {read.Manufacturer, read.Model, read.Firmware, read.Serial, {}, {}};
    for (const AlarmSource* source : EvaluatedSources()) {
        // A null input keeps the source's default name; one not in use or without a name adds
        // nothing.
        const NameOfInput* input = read.Of(*source);
        if (input == nullptr)
            id.names.emplace_back(source, std::string(source->DefaultName));
        else if (input->InUse && input->Name)
            id.names.emplace_back(source, *input->Name);
    }
    if (const NameOfInput* door = read.Of(NamedInput::Door); door && door->InUse)
        id.doorName = door->Name;
    return id;
}

}  // namespace rmk40::cabinet
