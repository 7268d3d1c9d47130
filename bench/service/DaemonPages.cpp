/*
 * Fetches pages from the daemon over loopback HTTP and, by polling /metrics, holds a run back
 * until the expected cabinets all report up.
 */
#include "bench/service/DaemonPages.h"

#include "tests/support/LocalHttp.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <thread>

namespace rmk40::bench {

std::optional<std::string> HttpGet(int port, const std::string& path)
{
    const std::optional<test::HttpResponse> response = test::HttpRequest(port, "GET", path);
    if (!response || response->status != 200)
        return std::nullopt;
    return response->body;
}

bool AllAnswering(int httpPort, int cabinets, std::chrono::seconds deadline)
{
    using Clock = std::chrono::steady_clock;
    std::map<std::string, double> answering;
    // The pause is the loop's step, so a failed fetch that continues also waits 200 ms before the
    // next try.
    for (const auto by = Clock::now() + deadline; Clock::now() < by;
         std::this_thread::sleep_for(std::chrono::milliseconds(200))) {
        const auto page = HttpGet(httpPort, "/metrics");
        if (!page)
            continue;
        answering = PerCabinet(*page, "rmk40d_cabinet_up");
        // The count matters as much as the values: with 99 of 100 cabinets listed, all at 1,
        // polling goes on.
        if (static_cast<int>(answering.size()) == cabinets
            && std::all_of(answering.begin(), answering.end(), [](const auto& e) { return e.second == 1.0; }))
            return true;
    }
    // Reports the last page that was read, or 0 listed if none was.
    std::fprintf(stderr, "%zu of %d cabinets listed; not answering:", answering.size(), cabinets);
    for (const auto& [name, up] : answering)
        if (up != 1.0)
            std::fprintf(stderr, " %s", name.c_str());
    std::fprintf(stderr, "\n");
    return false;
}

}  // namespace rmk40::bench
