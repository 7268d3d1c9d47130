/*
 * Builds a simulator without drift and hands it to the caller only if it started; otherwise it is
 * destroyed here.
 */
#include "bench/support/Simulator.h"

namespace rmk40::bench {

std::unique_ptr<rmk40sim::PtyServer> StartedSimulator(int baud)
{
    rmk40sim::PtyServerOptions options;
    options.baud = baud;
    options.drift = false;
    auto sim = std::make_unique<rmk40sim::PtyServer>(options);
    return sim->start() ? std::move(sim) : nullptr;
}

}  // namespace rmk40::bench
