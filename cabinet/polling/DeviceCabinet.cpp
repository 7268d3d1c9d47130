#include "cabinet/polling/DeviceCabinet.h"

namespace rmk40::cabinet {

DeviceCabinet::DeviceCabinet(Device& device, int portIndex, CabinetWatch::Clock clock, CabinetWatch::Probe probe)
    : device_(device), watch_(device, portIndex, std::move(clock), std::move(probe))
{
}

DeviceCabinet::DeviceCabinet(Device& device, const std::string& port, CabinetWatch::Clock clock,
                             CabinetWatch::PortNameProbe probe)
    : device_(device), watch_(device, port, std::move(clock), std::move(probe))
{
}

DeviceCabinet::~DeviceCabinet()
{
    watch_.Close();
}

// As the monitor does after its initialisation: the status first, so that
// the names of inputs not in use are not asked for.
CabinetIdentity DeviceCabinet::readIdentity()
{
    CabinetIdentity id;
    id.manufacturer = device_.Identity(IdentityField::Manufacturer);
    id.model = device_.Identity(IdentityField::Model);
    id.firmware = device_.Identity(IdentityField::Firmware);
    id.serial = device_.Identity(IdentityField::Serial);
    const AlarmStatus status = device_.ReadAlarmStatus();
    for (const AlarmSource* source : EvaluatedSources()) {
        if (status.Absent(source->Position))
            continue;
        if (const Answer<NamedInput> input = NamedInputOf(*source)) {
            if (const Answer<std::string> name = device_.ReadName(*input))
                id.names.emplace_back(source, *name);
        } else {
            id.names.emplace_back(source, std::string(source->DefaultName));
        }
    }
    if (!status.Absent(StatusSourceOf(NamedInput::Door).Position))
        id.doorName = device_.ReadName(NamedInput::Door);
    return id;
}

// Any answer of the tick counts and is kept (the library's device drops the
// readings it cannot tell from silence); a tick without answers keeps
// nothing.
WatchOutcome DeviceCabinet::tick()
{
    WatchOutcome outcome = watch_.Tick([this] { identity_ = readIdentity(); });
    if (outcome.Answered)
        reading_ = outcome.Answered;
    else
        reading_.reset();
    return outcome;
}

void DeviceCabinet::nameWritten(const AlarmSource& source, const std::string& name)
{
    if (!identity_)
        return;
    for (auto& [named, text] : identity_->names)
        if (named == &source)
            text = name;
}

}  // namespace rmk40::cabinet
