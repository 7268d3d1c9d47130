#pragma once
// A cabinet's metric families, after the Prometheus naming conventions:
// base units, ratios for percentages, _total counters, _info for texts.
// Values the last poll did not get are left out, never repeated as fresh.

#include "metrics/PublishedMetrics.h"

#include "cabinet/polling/PollStatus.h"
#include "cabinet/polling/PublishedIdentity.h"

#include "cabinet/AlarmTracker.h"
#include "cabinet/Answer.h"
#include "cabinet/Snapshot.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace rmk40::metrics {

class CabinetMetrics {
public:
    CabinetMetrics();

    // Counts the alarms that began, as the cabinet's watch found them.
    void observe(const AlarmChange& change);

    // `reading` is the last poll's snapshot, nullptr when it got no answer.
    PublishedMetrics::Families families(const Snapshot* reading, const cabinet::PublishedIdentity* identity,
                                        const cabinet::PollStatus& status) const;

private:
    std::array<uint64_t, AlarmSourceCount> begins_ {};
};

}  // namespace rmk40::metrics
