#pragma once
// A device's cabinet with its metrics: the alarms that began are counted at
// each tick that got an answer, and the families tell what the last tick
// read. The poll loop drives it in place of the cabinet; only the poll
// thread calls it.

#include "metrics/CabinetMetrics.h"
#include "metrics/PublishedMetrics.h"

#include "cabinet/polling/DeviceCabinet.h"
#include "cabinet/polling/PollLoop.h"
#include "cabinet/polling/PollStatus.h"

namespace rmk40::metrics {

class MeteredCabinet final : public cabinet::PolledCabinet {
public:
    // cabinet must outlive this.
    explicit MeteredCabinet(cabinet::DeviceCabinet& cabinet) : cabinet_(cabinet) { }

    cabinet::WatchOutcome tick() override;
    bool answering() const override { return cabinet_.answering(); }

    PublishedMetrics::Families families(const cabinet::PollStatus& status) const;

private:
    cabinet::DeviceCabinet& cabinet_;
    CabinetMetrics metrics_;
};

}  // namespace rmk40::metrics
