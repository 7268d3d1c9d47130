#pragma once
// What the daemon's benchmarks read from its HTTP side: a page, the
// per-cabinet samples of one metric of /metrics, and whether every cabinet
// answers.

#include "bench/support/TickWatch.h"  // PerCabinet

#include <chrono>
#include <map>
#include <optional>
#include <string>

namespace rmk40::bench {

// One HTTP/1.0 request on its own connection; the body of a 200 reply.
std::optional<std::string> HttpGet(int port, const std::string& path);

// Whether every cabinet answers, waiting up to the deadline; if not, the
// names of those that do not on stderr.
bool AllAnswering(int httpPort, int cabinets, std::chrono::seconds deadline);

}  // namespace rmk40::bench
