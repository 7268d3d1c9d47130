#pragma once
// The latest state of one cabinet as its poll thread last published it, with
// what rmk40d adds to the polling layer's report: the metrics that /probe
// serves and the outputs the service forced. A report is never changed after
// it is published; readers hold it by shared pointer while they answer.

#include "service/CabinetWrite.h"

#include "metrics/PublishedMetrics.h"

#include "cabinet/polling/CabinetReport.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rmk40::service {

struct CabinetReport : cabinet::CabinetReport {
    // The cabinet's metrics, named as rmk40-exporter names them.
    metrics::PublishedMetrics::Families families;
    // Per output (fan, security alarm, digital output 1): forced on or
    // automatic, once the service set it; unknown before.
    std::array<std::optional<bool>, 3> forced {};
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
