#pragma once
// The exporter's metric families, after the Prometheus naming conventions:
// base units, ratios for percentages, _total counters, _info for texts.
// Values the last poll did not get are left out, never repeated as fresh.

#include "exporter/PollLoop.h"
#include "exporter/PublishedMetrics.h"

#include "cabinet/AlarmTracker.h"
#include "cabinet/Answer.h"
#include "cabinet/CabinetIdentity.h"
#include "cabinet/Snapshot.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace rmk40::exporter {

// What an initialisation read; texts in Windows-1252.
struct CabinetIdentity {
    Answer<std::string> manufacturer, model, firmware, serial;
    std::vector<std::pair<const AlarmSource*, std::string>> names;  // sources in use
    // The door contact has no alarm of its own: its name goes with the
    // security contact's, when that is in use.
    Answer<std::string> doorName;
};

// The inputs in use of what the cabinet's watch read: a source the device
// holds no name for keeps its own, a name without answer is left out.
CabinetIdentity PublishedIdentity(const rmk40::CabinetIdentity& read);

class CabinetMetrics {
public:
    CabinetMetrics();

    // Counts the alarms that began, as the cabinet's watch found them.
    void observe(const AlarmChange& change);

    // `reading` is the last poll's snapshot, nullptr when it got no answer.
    PublishedMetrics::Families families(const Snapshot* reading, const CabinetIdentity* identity,
                                        const PollStatus& status) const;

private:
    std::array<uint64_t, AlarmSourceCount> begins_ {};
};

}  // namespace rmk40::exporter
