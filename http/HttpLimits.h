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
    // For the client to take a reply, or a stream's next bytes.
    std::chrono::milliseconds writeTimeout {10000};
    // A stream of events that had nothing to say for this long gets a
    // comment, so that proxies and the client see it is still alive.
    std::chrono::milliseconds streamKeepAlive {15000};
    // A request's body at most (a POST's, with its Content-Length); 0: no
    // request may have one, and only GET and HEAD are served.
    std::size_t bodyBytes = 0;
    // For an answer given later (http/LaterAnswer.h) to be given.
    std::chrono::milliseconds laterTimeout {120000};
    // What a stream's client may leave unread before it is dropped.
    std::size_t streamBacklogBytes = 256 * 1024;
};

}  // namespace rmk40::http
