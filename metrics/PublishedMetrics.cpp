#include "metrics/PublishedMetrics.h"

namespace rmk40::metrics {

void PublishedMetrics::publish(Families families)
{
    auto next = std::make_shared<const Families>(std::move(families));
    std::lock_guard lock(mutex_);
    current_ = std::move(next);
}

std::vector<prometheus::MetricFamily> PublishedMetrics::Collect() const
{
    std::shared_ptr<const Families> current;
    {
        std::lock_guard lock(mutex_);
        current = current_;
    }
    return *current;
}

}  // namespace rmk40::metrics
