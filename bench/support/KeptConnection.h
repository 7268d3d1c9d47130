#pragma once
// One scraper's HTTP connection kept open between scrapes, as Prometheus
// keeps its own: HTTP/1.1, each reply read by its Content-Length; connects
// again when the server has closed it. From a loopback address of its own
// choosing, so that a bench can spread its clients over several addresses as
// scrapers on several hosts would be.

#include <netinet/in.h>

#include <optional>
#include <string>

namespace rmk40::bench {

class KeptConnection {
public:
    // source: the address to connect from (INADDR_LOOPBACK for 127.0.0.1).
    KeptConnection(int port, std::string path, in_addr_t source = INADDR_LOOPBACK);
    ~KeptConnection();
    KeptConnection(const KeptConnection&) = delete;
    KeptConnection& operator=(const KeptConnection&) = delete;

    // The whole reply to a GET of the path when it was a 200; none else.
    std::optional<std::string> scrape();

private:
    bool connect();
    std::optional<std::string> exchange();
    void close();

    int port_;
    std::string request_;
    in_addr_t source_;
    int fd_ = -1;
};

}  // namespace rmk40::bench
