#pragma once
// The latest state of one cabinet as its poll thread last published it: what
// the NUT side and the HTTP side read. A report is never changed after it is
// published; readers hold it by shared pointer while they answer.

#include "service/CabinetWrite.h"

#include "exporter/CabinetMetrics.h"
#include "exporter/PollLoop.h"
#include "exporter/PublishedMetrics.h"

#include "cabinet/Snapshot.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rmk40::service {

struct CabinetReport {
    // The cabinet counts as answering (the not-answering rule).
    bool answering = false;
    // The last tick's answers; none while it does not answer.
    std::optional<Snapshot> reading;
    // What the last (re-)initialisation read; texts in Windows-1252.
    std::optional<exporter::CabinetIdentity> identity;
    exporter::PollStatus status;
    // The cabinet's metrics, named as rmk40-exporter names them.
    exporter::PublishedMetrics::Families families;
    // Per output (fan, security alarm, digital output 1): forced on or
    // automatic, once the service set it; unknown before.
    std::array<std::optional<bool>, 3> forced {};

    // A reading that may be served as current.
    const Snapshot* current() const { return answering && reading ? &*reading : nullptr; }
};

struct CabinetView {
    std::string name;
    std::string description;
    std::shared_ptr<const CabinetReport> report;  // never null
};

// The cabinets the daemon serves right now, by name.
class CabinetDirectory {
public:
    virtual ~CabinetDirectory() = default;
    virtual std::vector<CabinetView> cabinets() const = 0;
    virtual std::optional<CabinetView> find(const std::string& name) const = 0;
    // Hands a write to the cabinet's poll thread without waiting; false when
    // the cabinet takes none (unknown, not watched, or too many waiting).
    virtual bool queueWrite(const std::string& /*name*/, CabinetWrite /*write*/) const { return false; }
};

}  // namespace rmk40::service
