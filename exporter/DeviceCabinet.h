#pragma once
// The cabinet behind a Device, as the poll loop drives it: re-initialisation
// with the identity and names read again, one snapshot per tick, and the
// metrics of what was answered. Only the poll thread calls it.

#include "exporter/CabinetMetrics.h"
#include "exporter/PollLoop.h"

#include "cabinet/Device.h"

#include <functional>
#include <optional>
#include <string>

namespace rmk40::exporter {

class DeviceCabinet final : public PolledCabinet {
public:
    // Why the port could not be opened, for a failed initialisation.
    using PortProblem = std::function<std::string(int portIndex)>;

    DeviceCabinet(Device& device, int portIndex, PortProblem portProblem);
    ~DeviceCabinet() override;

    std::optional<std::string> reinitialise() override;
    cabinet::TickOutcome poll() override;
    void forgetReadings() override;

    PublishedMetrics::Families families(const PollStatus& status) const;

private:
    CabinetIdentity readIdentity();

    Device& device_;
    const int portIndex_;
    PortProblem portProblem_;
    bool open_ = false;
    std::optional<CabinetIdentity> identity_;
    std::optional<Snapshot> reading_;
    CabinetMetrics metrics_;
};

}  // namespace rmk40::exporter
