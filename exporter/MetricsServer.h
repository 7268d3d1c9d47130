#pragma once
// The HTTP side: civetweb serving the metrics in Prometheus' text format at
// /metrics and a landing page at "/". Only the cabinet's series are served:
// no series of the HTTP server's own.

#include <prometheus/collectable.h>

#include <memory>
#include <string>
#include <variant>

class CivetServer;

namespace rmk40::exporter {

class MetricsServer {
public:
    // Listens at once; a failure to listen gives the reason instead.
    static std::variant<std::unique_ptr<MetricsServer>, std::string>
    Listen(const std::string& address, std::string landingPage, const std::weak_ptr<prometheus::Collectable>& metrics);

    ~MetricsServer();

    int boundPort() const;
    // The address it listens on with the port bound ("127.0.0.1:9745" also
    // for a listen address with port 0).
    std::string boundAddress() const;

private:
    class MetricsPage;
    MetricsServer(std::string address, std::unique_ptr<MetricsPage> page);

    std::string address_;
    std::unique_ptr<MetricsPage> page_;
    std::unique_ptr<CivetServer> server_;
};

}  // namespace rmk40::exporter
