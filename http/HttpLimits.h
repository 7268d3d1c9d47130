#pragma once
// What one HTTP server grants its clients. A scrape is one short request, so
// the header limit is small; the timeouts free the slots of clients that
// connect and then dawdle.

#include <chrono>
#include <cstddef>

namespace rmk40::http {

struct HttpLimits {
    // Connections at once, and from one address. At either limit a new
    // connection takes the place of the one that has waited longest without
    // a request under way (an idle kept-alive one, or one still sending its
    // header); only when every connection is being answered is it refused.
    int maxConnections = 1024;
    int perAddress = 64;
    // Request line and header fields together.
    std::size_t headerBytes = 8192;
    // From the first byte of a request (or from the connection) to its
    // header's end.
    std::chrono::milliseconds headerTimeout {5000};
    // Between a reply and the next request's first byte. Longer than a
    // minute, Prometheus' default scrape interval, so that it keeps its
    // connection between scrapes.
    std::chrono::milliseconds idleTimeout {75000};
    // For the client to take a reply.
    std::chrono::milliseconds writeTimeout {10000};
};

}  // namespace rmk40::http
