#pragma once
// The cabinet behind a Device, as the poll loop drives it: the core's watch
// of one cabinet, with the identity and names it read at each
// (re-)initialisation, and what the last tick answered. Only the poll thread
// calls it.

#include "cabinet/polling/PollLoop.h"
#include "cabinet/polling/PublishedIdentity.h"

#include "cabinet/CabinetWatch.h"
#include "cabinet/Device.h"

#include <optional>
#include <string>
#include <vector>

namespace rmk40::cabinet {

class DeviceCabinet final : public PolledCabinet {
public:
    DeviceCabinet(Device& device, int portIndex, CabinetWatch::Clock clock, CabinetWatch::Probe probe = ProbePort);
    // On a port by name: COMn, a device path or a serial device server.
    DeviceCabinet(Device& device, const std::string& port, CabinetWatch::Clock clock,
                  CabinetWatch::PortNameProbe probe = ProbePortByName);
    ~DeviceCabinet() override;

    WatchOutcome tick() override;
    bool answering() const override { return watch_.Answering(); }
    // The reactions the following ticks tell as due.
    void setReactions(std::vector<Reaction> reactions) { watch_.SetReactions(std::move(reactions)); }

    // The last tick's answers, and what the last (re-)initialisation read.
    const std::optional<Snapshot>& reading() const { return reading_; }
    const std::optional<PublishedIdentity>& identity() const { return identity_; }
    // A name the device took after the last (re-)initialisation read them.
    void nameWritten(const AlarmSource& source, const std::string& name);

private:
    CabinetWatch watch_;
    std::optional<PublishedIdentity> identity_;
    std::optional<Snapshot> reading_;
};

}  // namespace rmk40::cabinet
