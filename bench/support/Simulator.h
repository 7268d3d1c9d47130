#pragma once
// A simulated cabinet on a pseudo-terminal of its own, for the benchmarks:
// fixed readings (no drift), so that every exchange has the same length.

#include "sim/PtyServer.h"

#include <memory>

namespace rmk40::bench {

// Started at the speed; null when it did not start.
std::unique_ptr<rmk40sim::PtyServer> StartedSimulator(int baud);

}  // namespace rmk40::bench
