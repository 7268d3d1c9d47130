#pragma once
// One sample of a metric family, gauge or counter alike: the text format
// writes the one its family's type names.

#include <prometheus/client_metric.h>

#include <vector>

namespace rmk40::metrics {

prometheus::ClientMetric Sample(double value, std::vector<prometheus::ClientMetric::Label> labels = {});

}  // namespace rmk40::metrics
