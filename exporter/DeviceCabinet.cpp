#include "exporter/DeviceCabinet.h"

namespace rmk40::exporter {

DeviceCabinet::DeviceCabinet(Device& device, int portIndex, PortProblem portProblem)
    : device_(device), portIndex_(portIndex), portProblem_(std::move(portProblem))
{
}

DeviceCabinet::~DeviceCabinet()
{
    if (open_)
        device_.Close();
}

std::optional<std::string> DeviceCabinet::reinitialise()
{
    if (open_)
        device_.Close();
    open_ = device_.Open(portIndex_);
    if (!open_) {
        const std::string problem = portProblem_(portIndex_);
        return problem.empty() ? "no RMK40 answers on the port" : "cannot open the port: " + problem;
    }
    identity_ = readIdentity();
    return std::nullopt;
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
    return id;
}

cabinet::TickOutcome DeviceCabinet::poll()
{
    Snapshot snapshot = device_.Poll();
    // The library reads every unanswered number as 0: without an answered
    // status nothing of the tick is kept.
    if (!snapshot.StatusAnswered()) {
        reading_.reset();
        return cabinet::TickOutcome::Unanswered;
    }
    metrics_.observe(snapshot);
    reading_ = std::move(snapshot);
    return cabinet::TickOutcome::Answered;
}

void DeviceCabinet::forgetReadings()
{
    reading_.reset();
}

PublishedMetrics::Families DeviceCabinet::families(const PollStatus& status) const
{
    return metrics_.families(status.up && reading_ ? &*reading_ : nullptr, identity_ ? &*identity_ : nullptr, status);
}

}  // namespace rmk40::exporter
