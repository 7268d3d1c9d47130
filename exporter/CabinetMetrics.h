#pragma once
// The exporter's metric families, after the Prometheus naming conventions:
// base units, ratios for percentages, _total counters, _info for texts.
// Values the last poll did not get are left out, never repeated as fresh.

#include "exporter/CabinetState.h"
#include "exporter/PollLoop.h"
#include "exporter/PublishedMetrics.h"

#include <array>
#include <cstdint>
#include <optional>

namespace rmk40::exporter {

class CabinetMetrics {
public:
    CabinetMetrics();

    // Counts the alarms that began since the last answered status.
    void observe(const CabinetReading& reading);

    PublishedMetrics::Families families(const std::optional<CabinetReading>& reading,
                                        const std::optional<CabinetIdentity>& identity, const PollStatus& status) const;

private:
    std::optional<std::string> lastStatus_;
    std::array<uint64_t, kStatusPositions> begins_ {};
};

}  // namespace rmk40::exporter
