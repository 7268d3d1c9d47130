#include "exporter/DeviceCabinet.h"

namespace rmk40::exporter {

DeviceCabinet::DeviceCabinet(Device& device, int portIndex, cabinet::CabinetWatch::Clock clock,
                             cabinet::CabinetWatch::Probe probe)
    : watch_(device, portIndex, std::move(clock), std::move(probe))
{
}

DeviceCabinet::DeviceCabinet(Device& device, const std::string& port, cabinet::CabinetWatch::Clock clock,
                             cabinet::CabinetWatch::PortNameProbe probe)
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
cabinet::WatchOutcome DeviceCabinet::tick()
{
    cabinet::WatchOutcome outcome = watch_.Tick();
    if (outcome.Identity)
        identity_ = PublishedIdentity(*outcome.Identity);
    if (outcome.Answered) {
        metrics_.observe(outcome.Alarms);
        reading_ = outcome.Answered;
    } else {
        reading_.reset();
    }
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

PublishedMetrics::Families DeviceCabinet::families(const PollStatus& status) const
{
    return metrics_.families(status.up && reading_ ? &*reading_ : nullptr, identity_ ? &*identity_ : nullptr, status);
}

}  // namespace rmk40::exporter
