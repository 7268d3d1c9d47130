#pragma once
// The HTTP side: prometheus-cpp's pull server with /metrics and a landing
// page at "/".

#include <prometheus/collectable.h>
#include <prometheus/exposer.h>

#include <memory>
#include <string>
#include <variant>

namespace rmk40::exporter {

class MetricsServer {
public:
    // Listens at once; a failure to listen gives the reason instead.
    static std::variant<std::unique_ptr<MetricsServer>, std::string>
    Listen(const std::string& address, std::string landingPage, const std::weak_ptr<prometheus::Collectable>& metrics);

    ~MetricsServer();

    int boundPort() const;

private:
    explicit MetricsServer(std::unique_ptr<prometheus::Exposer> exposer);
    std::unique_ptr<prometheus::Exposer> exposer_;
};

}  // namespace rmk40::exporter
