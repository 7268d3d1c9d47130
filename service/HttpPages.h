#pragma once
// The daemon's HTTP side, on the shared HTTP server: /probe?target=<cabinet>
// serves one cabinet's metrics named exactly as rmk40-exporter names them
// (Prometheus' multi-target pattern), /targets the cabinets in Prometheus'
// HTTP service-discovery format, /metrics the daemon's own, "/" a landing
// page.

#include "service/CabinetReport.h"
#include "service/DaemonConfig.h"
#include "service/NutServer.h"

#include "http/HttpLimits.h"
#include "http/MetricsServer.h"

#include <prometheus/collectable.h>

#include <string>

namespace rmk40::service {

http::PageReply ProbePage(const CabinetDirectory& directory, const std::string& query);
// One group of all cabinets; the scrape configuration's relabelling turns
// each into a /probe of this daemon.
http::PageReply TargetsPage(const CabinetDirectory& directory);
std::string DaemonLandingPage(const std::string& version);

// The configured connection limits, or by default room for one Prometheus to
// scrape every cabinet at once on connections of its own, twice over (a
// scrape still running when the next begins), and for others beside it.
http::HttpLimits DaemonHttpLimits(const DaemonConfig& config);

// The daemon's own series: per cabinet whether it answers, its last poll's
// duration and its failures; the NUT side's clients.
class DaemonMetrics final : public prometheus::Collectable {
public:
    DaemonMetrics(const CabinetDirectory& directory, const NutCounters* nut) : directory_(directory), nut_(nut) { }
    std::vector<prometheus::MetricFamily> Collect() const override;

private:
    const CabinetDirectory& directory_;
    const NutCounters* nut_;
};

}  // namespace rmk40::service
