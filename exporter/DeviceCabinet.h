#pragma once
// The cabinet behind a Device, as the poll loop drives it: the core's watch
// of one cabinet, with the identity and names it read at each
// (re-)initialisation, and the metrics of what was answered. Only the poll
// thread calls it.

#include "exporter/CabinetMetrics.h"
#include "exporter/PollLoop.h"

#include "cabinet/CabinetWatch.h"
#include "cabinet/Device.h"

#include <optional>
#include <string>
#include <vector>

namespace rmk40::exporter {

class DeviceCabinet final : public PolledCabinet {
public:
    DeviceCabinet(Device& device, int portIndex, cabinet::CabinetWatch::Clock clock,
                  cabinet::CabinetWatch::Probe probe = cabinet::ProbePort);
    // On a port by name: COMn, a device path or a serial device server.
    DeviceCabinet(Device& device, const std::string& port, cabinet::CabinetWatch::Clock clock,
                  cabinet::CabinetWatch::PortNameProbe probe = cabinet::ProbePortByName);
    ~DeviceCabinet() override;

    cabinet::WatchOutcome tick() override;
    bool answering() const override { return watch_.Answering(); }
    // The reactions the following ticks tell as due.
    void setReactions(std::vector<cabinet::Reaction> reactions) { watch_.SetReactions(std::move(reactions)); }

    PublishedMetrics::Families families(const PollStatus& status) const;
    // The last tick's answers, and what the last (re-)initialisation read.
    const std::optional<Snapshot>& reading() const { return reading_; }
    const std::optional<CabinetIdentity>& identity() const { return identity_; }
    // A name the device took after the last (re-)initialisation read them.
    void nameWritten(const AlarmSource& source, const std::string& name);

private:
    cabinet::CabinetWatch watch_;
    std::optional<CabinetIdentity> identity_;
    std::optional<Snapshot> reading_;
    CabinetMetrics metrics_;
};

}  // namespace rmk40::exporter
