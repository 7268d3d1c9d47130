#pragma once
// The metric families of the last poll, published by the poll thread and read
// by every scrape. A scrape copies what is there and never waits on the serial
// line: the poll thread swaps in a finished set under a short lock.

#include <prometheus/collectable.h>
#include <prometheus/metric_family.h>

#include <memory>
#include <mutex>
#include <vector>

namespace rmk40::metrics {

class PublishedMetrics final : public prometheus::Collectable {
public:
    using Families = std::vector<prometheus::MetricFamily>;

    void publish(Families families);
    std::vector<prometheus::MetricFamily> Collect() const override;

private:
    mutable std::mutex mutex_;
    std::shared_ptr<const Families> current_ = std::make_shared<const Families>();
};

}  // namespace rmk40::metrics
