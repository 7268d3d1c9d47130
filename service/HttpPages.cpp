/*
 * Builds the daemon's HTTP answers from the cabinets' published reports, the NUT counters and the
 * configuration. The pages and the metrics keep no copy of the cabinets: each call asks the
 * directory anew and reads the reports it hands out. ProbePage writes out one cabinet's metric
 * families, while DaemonMetrics makes fresh families about the daemon itself. DaemonHttpLimits
 * stands apart and works from the configuration alone.
 */
#include "service/HttpPages.h"

#include "metrics/MetricSample.h"

#include <prometheus/text_serializer.h>

#include <algorithm>

namespace rmk40::service {

using prometheus::ClientMetric;
using prometheus::MetricFamily;
using prometheus::MetricType;

using metrics::Sample;

http::PageReply ProbePage(const CabinetDirectory& directory, const std::string& query)
{
    const std::optional<std::string> target = http::QueryParameter(query, "target");
    // A missing target and an empty one get the same 400; a name that is given but unknown gets
    // the 404 below.
    if (!target || target->empty())
        return {400, "text/plain; charset=utf-8", "the parameter target=<cabinet> is missing\n"};
    const std::optional<CabinetView> cabinet = directory.find(*target);
    if (!cabinet)
        return {404, "text/plain; charset=utf-8", "no cabinet of that name is configured\n"};
    // The families come ready from the report and are only written as text here. The answer is 200
    // whether or not the cabinet answers its polls at the moment.
    return {200, "text/plain; version=0.0.4; charset=utf-8",
            prometheus::TextSerializer().Serialize(cabinet->report->families)};
}

// The names are checked to be plain words when the configuration is read, so
// they need no escaping in the JSON.
http::PageReply TargetsPage(const CabinetDirectory& directory)
{
    std::string body = "[";
    bool first = true;
    for (const CabinetView& cabinet : directory.cabinets()) {
        body += std::string(first ? "" : ",") + "\n  {\"targets\": [\"" + cabinet.name + "\"], \"labels\": {}}";
        first = false;
    }
    // With no cabinet the body is "[]"; otherwise the closing bracket gets a line of its own after
    // the last entry, which has no comma.
    body += first ? "]\n" : "\n]\n";
    return {200, "application/json", body};
}

std::string DaemonLandingPage(const std::string& version)
{
    return "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>rmk40d</title></head>\n"
           "<body><h1>rmk40d "
        + version
        + "</h1>\n<p><a href=\"/targets\">Cabinets</a> (for HTTP service discovery), "
          "/probe?target=&lt;cabinet&gt; (one cabinet's metrics), <a href=\"/metrics\">the daemon's own "
          "metrics</a>.</p>\n</body></html>\n";
}

http::HttpLimits DaemonHttpLimits(const DaemonConfig& config)
{
    http::HttpLimits limits;
    const int cabinets = static_cast<int>(config.cabinets.size());
    // A configured value is taken as it is, even below two per cabinet. Otherwise 40 cabinets
    // against a built-in 64 give max(64, 80) = 80.
    limits.perAddress = config.httpPerAddress > 0 ? config.httpPerAddress : std::max(limits.perAddress, 2 * cabinets);
    // Must follow the line above, since it builds on the final limit per address: a configured 600
    // per address lifts the default total to at least 1200.
    limits.maxConnections = config.httpMaxConnections > 0 ? config.httpMaxConnections
                                                          : std::max(limits.maxConnections, 2 * limits.perAddress);
    // The board's forms: a login, a write.
    limits.bodyBytes = 16 * 1024;
    return limits;
}

// The values are read at the moment of the scrape. Three series per cabinet share the same label,
// so they can be joined on it.
std::vector<MetricFamily> DaemonMetrics::Collect() const
{
    MetricFamily up {"rmk40d_cabinet_up", "1 while the cabinet answers its polls", MetricType::Gauge, {}};
    MetricFamily duration {
        "rmk40d_cabinet_poll_duration_seconds", "Duration of the cabinet's last poll", MetricType::Gauge, {}};
    MetricFamily failures {"rmk40d_cabinet_poll_failures_total",
                           "Polls and re-initialisations without an answer",
                           MetricType::Counter,
                           {}};
    for (const CabinetView& cabinet : directory_.cabinets()) {
        const std::vector<ClientMetric::Label> labels {{"cabinet", cabinet.name}};
        up.metric.push_back(Sample(cabinet.report->answering ? 1 : 0, labels));
        duration.metric.push_back(Sample(cabinet.report->status.lastPollDuration.count(), labels));
        failures.metric.push_back(Sample(static_cast<double>(cabinet.report->status.failures), labels));
    }
    std::vector<MetricFamily> families {std::move(up), std::move(duration), std::move(failures)};
    // Without NUT counters these series are left out altogether, not reported as zero. The
    // counters are loaded one by one, so under load they may stem from slightly different moments.
    if (nut_) {
        families.push_back(
            {"rmk40d_nut_clients", "NUT clients connected now", MetricType::Gauge, {Sample(nut_->clients.load())}});
        families.push_back({"rmk40d_nut_connections_total",
                            "NUT clients accepted",
                            MetricType::Counter,
                            {Sample(static_cast<double>(nut_->accepted.load()))}});
        families.push_back({"rmk40d_nut_refused_total",
                            "NUT clients refused for the maximum of clients",
                            MetricType::Counter,
                            {Sample(static_cast<double>(nut_->refused.load()))}});
        families.push_back({"rmk40d_nut_requests_total",
                            "NUT requests answered",
                            MetricType::Counter,
                            {Sample(static_cast<double>(nut_->requests.load()))}});
    }
    return families;
}

}  // namespace rmk40::service
