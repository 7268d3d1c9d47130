#include "cabinet/polling/DeviceCabinet.h"

namespace rmk40::cabinet {

DeviceCabinet::DeviceCabinet(Device& device, int portIndex, CabinetWatch::Clock clock, CabinetWatch::Probe probe)
    : watch_(device, portIndex, std::move(clock), std::move(probe))
{
}

DeviceCabinet::DeviceCabinet(Device& device, const std::string& port, CabinetWatch::Clock clock,
                             CabinetWatch::PortNameProbe probe)
    : watch_(device, port, std::move(clock), std::move(probe))
{
}

DeviceCabinet::~DeviceCabinet()
{
    watch_.Close();
}

// Any answer of the tick counts and is kept (the library's device drops the
// readings it cannot tell from silence); a tick without answers keeps
// nothing.
WatchOutcome DeviceCabinet::tick()
{
    WatchOutcome outcome = watch_.Tick();
    if (outcome.Identity)
        identity_ = PublishedIdentityOf(*outcome.Identity);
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
