#pragma once
// One cabinet on its own device (a connection of its own, opened by the
// configured port's name) and poll thread: the polling layer's loop
// over the cabinet's watch, with the exporter's metrics for /probe, publishing a report after every tick, and
// telling its listener every change of answering (a loss with its reason)
// and every alarm begin and end once, and starting the reactions due. A silent cabinet costs only its own thread's
// time. Writes from the NUT side wait in a short queue and are carried out at the start of the next tick, which they
// bring forward.

#include "service/CabinetEvents.h"
#include "service/ReactionLauncher.h"
#include "service/RunningCabinet.h"

#include "metrics/MeteredCabinet.h"

#include "cabinet/polling/DeviceCabinet.h"
#include "cabinet/polling/PollLoop.h"

#include "cabinet/Device.h"

#include <array>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace rmk40::service {

class WatchedCabinet final : public RunningCabinet, private cabinet::PolledCabinet {
public:
    // launcher and listener must outlive the cabinet; the listener hears
    // every report and event on the poll thread.
    WatchedCabinet(const CabinetConfig& config, std::unique_ptr<Device> device, ReactionLauncher& launcher,
                   CabinetListener& listener);
    ~WatchedCabinet() override;

    std::shared_ptr<const CabinetReport> report() const override;
    bool queueWrite(CabinetWrite write) override;
    void setReactions(const std::vector<CabinetReaction>& reactions) override;

private:
    cabinet::WatchOutcome tick() override;
    bool answering() const override { return cabinet_.answering(); }
    void publish(const cabinet::PollStatus& status);
    void logEvents(const cabinet::WatchOutcome& outcome);
    void tellConnection(const cabinet::WatchOutcome& outcome);
    void takeReactions();
    void startReaction(const cabinet::DueReaction& due);
    std::string captionOf(const AlarmSource& source) const;
    void carryOutWrites();
    bool carryOut(const CabinetWrite& write);
    bool setOutput(const OutputWrite& write);
    // The event log's text of the source's begin or end, UTF-8.
    std::string eventText(const AlarmSource& source, bool begins) const;
    CabinetEvent eventOf(CabinetEvent::Kind kind, const AlarmSource* source, std::string text,
                         std::string reason = {}) const;
    void tell(CabinetEvent::Kind kind, const AlarmSource* source, std::string text, std::string reason = {});

    const std::string name_;
    std::unique_ptr<Device> device_;
    cabinet::DeviceCabinet cabinet_;
    metrics::MeteredCabinet metered_ {cabinet_};
    ReactionLauncher& launcher_;
    CabinetListener& listener_;
    mutable std::mutex mutex_;
    std::shared_ptr<const CabinetReport> report_ = std::make_shared<const CabinetReport>();
    std::deque<CabinetWrite> writes_;               // under mutex_
    std::array<std::optional<bool>, 3> forced_ {};  // the poll thread's
    bool answeredBefore_ = false;                   // the poll thread's
    bool toldSilentStart_ = false;                  // the poll thread's
    std::optional<CabinetEvent> lost_;              // the poll thread's: a loss whose reason is not known yet
    // Set from the daemon's main thread, taken by the poll thread's next tick.
    std::optional<std::vector<CabinetReaction>> newReactions_;
    cabinet::PollLoop loop_;
};

// Starts the cabinet's watch on a driver library connection of its own; a
// cabinet whose port name names no port is served as not answering, told
// to the listener as a loss with the reason.
std::unique_ptr<RunningCabinet> StartWatchedCabinet(const CabinetConfig& config, ReactionLauncher& launcher,
                                                    CabinetListener& listener);

}  // namespace rmk40::service
