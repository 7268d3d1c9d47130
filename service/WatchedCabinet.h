#pragma once
// One cabinet on its own device (a connection of its own, opened by the
// configured port's name) and poll thread: the exporter's poll loop
// over the cabinet's watch, publishing a report after every tick, and
// logging every change of answering and every alarm begin and end as one
// line with the cabinet's name and the event text. A silent cabinet costs
// only its own thread's time. Writes from the NUT side wait in a short queue
// and are carried out at the start of the next tick, which they bring
// forward.

#include "service/RunningCabinet.h"

#include "exporter/DeviceCabinet.h"
#include "exporter/PollLoop.h"

#include "cabinet/Device.h"

#include <array>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

namespace rmk40::service {

class WatchedCabinet final : public RunningCabinet, private exporter::PolledCabinet {
public:
    WatchedCabinet(const CabinetConfig& config, std::unique_ptr<Device> device);
    ~WatchedCabinet() override;

    std::shared_ptr<const CabinetReport> report() const override;
    bool queueWrite(CabinetWrite write) override;

private:
    cabinet::WatchOutcome tick() override;
    bool answering() const override { return cabinet_.answering(); }
    void publish(const exporter::PollStatus& status);
    void logEvents(const cabinet::WatchOutcome& outcome);
    std::string captionOf(const AlarmSource& source) const;
    void carryOutWrites();
    bool carryOut(const CabinetWrite& write);
    bool setOutput(const OutputWrite& write);

    const std::string name_;
    std::unique_ptr<Device> device_;
    exporter::DeviceCabinet cabinet_;
    mutable std::mutex mutex_;
    std::shared_ptr<const CabinetReport> report_ = std::make_shared<const CabinetReport>();
    std::deque<CabinetWrite> writes_;               // under mutex_
    std::array<std::optional<bool>, 3> forced_ {};  // the poll thread's
    exporter::PollLoop loop_;
};

// Starts the cabinet's watch on a driver library connection of its own; a
// cabinet whose port name names no port is served as not answering, with the
// reason logged.
std::unique_ptr<RunningCabinet> StartWatchedCabinet(const CabinetConfig& config);

}  // namespace rmk40::service
