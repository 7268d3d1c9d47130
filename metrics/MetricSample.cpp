#include "metrics/MetricSample.h"

namespace rmk40::metrics {

prometheus::ClientMetric Sample(double value, std::vector<prometheus::ClientMetric::Label> labels)
{
    prometheus::ClientMetric metric;
    metric.label = std::move(labels);
    metric.gauge.value = value;
    metric.counter.value = value;
    return metric;
}

}  // namespace rmk40::metrics
