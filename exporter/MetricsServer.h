#pragma once
// The HTTP side: civetweb serving the metrics in Prometheus' text format at
// /metrics and a landing page at "/". Only the cabinet's series are served:
// no series of the HTTP server's own.

#include <prometheus/collectable.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

class CivetServer;

namespace rmk40::exporter {

// What a page of its own answers to a GET or HEAD.
struct PageReply {
    int status = 200;
    std::string contentType = "text/plain; charset=utf-8";
    std::string body;
};

class MetricsServer {
public:
    // Gets the request's query string ("target=cab1"), already split by
    // nothing: the page reads its parameters with QueryParameter.
    using Page = std::function<PageReply(const std::string& query)>;

    // Listens at once; a failure to listen gives the reason instead.
    static std::variant<std::unique_ptr<MetricsServer>, std::string>
    Listen(const std::string& address, std::string landingPage, const std::weak_ptr<prometheus::Collectable>& metrics);

    ~MetricsServer();

    // Serves `path` (and nothing below it) with a page of its own.
    void addPage(const std::string& path, Page page);

    int boundPort() const;
    // The address it listens on with the port bound ("127.0.0.1:9745" also
    // for a listen address with port 0).
    std::string boundAddress() const;

private:
    class MetricsPage;
    class OwnPage;
    MetricsServer(std::string address, std::unique_ptr<MetricsPage> page);

    std::string address_;
    std::unique_ptr<MetricsPage> page_;
    std::vector<std::unique_ptr<OwnPage>> ownPages_;
    std::unique_ptr<CivetServer> server_;
};

// The decoded value of `name` in a query string, or none.
std::optional<std::string> QueryParameter(const std::string& query, const std::string& name);

}  // namespace rmk40::exporter
