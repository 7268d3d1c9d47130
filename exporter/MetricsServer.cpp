#include "exporter/MetricsServer.h"

#include <CivetServer.h>
#include <civetweb.h>

#include <cstring>
#include <mutex>
#include <vector>

namespace rmk40::exporter {

namespace {

// The server's callbacks are plain functions without a context of ours; one
// process serves one landing page.
std::string landingPage;
std::mutex listenErrorMutex;
std::string listenError;

int ServeLandingPage(mg_connection* connection)
{
    const mg_request_info* request = mg_get_request_info(connection);
    if (!request || !request->local_uri || std::strcmp(request->local_uri, "/") != 0)
        return 0;
    mg_send_http_ok(connection, "text/html; charset=utf-8", static_cast<long long>(landingPage.size()));
    if (std::strcmp(request->request_method, "HEAD") != 0)
        mg_write(connection, landingPage.data(), landingPage.size());
    return 200;
}

// Keeps the server's reason for a failed start (e.g. "cannot bind to
// 127.0.0.1:9745: 98 (Address already in use)") instead of printing it.
int KeepLogMessage(const mg_connection*, const char* message)
{
    std::lock_guard lock(listenErrorMutex);
    if (listenError.empty() && message)
        listenError = message;
    return 1;
}

}  // namespace

std::variant<std::unique_ptr<MetricsServer>, std::string>
MetricsServer::Listen(const std::string& address, std::string page,
                      const std::weak_ptr<prometheus::Collectable>& metrics)
{
    landingPage = std::move(page);
    {
        std::lock_guard lock(listenErrorMutex);
        listenError.clear();
    }
    static CivetCallbacks callbacks;
    callbacks.begin_request = ServeLandingPage;
    callbacks.log_message = KeepLogMessage;
    try {
        auto exposer = std::make_unique<prometheus::Exposer>(
            std::vector<std::string> {"listening_ports", address, "num_threads", "8"}, &callbacks);
        exposer->RegisterCollectable(metrics);
        return std::unique_ptr<MetricsServer>(new MetricsServer(std::move(exposer)));
    } catch (const std::exception& e) {
        std::lock_guard lock(listenErrorMutex);
        return listenError.empty() ? "cannot listen on " + address + ": " + e.what() : listenError;
    }
}

MetricsServer::MetricsServer(std::unique_ptr<prometheus::Exposer> exposer) : exposer_(std::move(exposer))
{
}

MetricsServer::~MetricsServer() = default;

int MetricsServer::boundPort() const
{
    const auto ports = exposer_->GetListeningPorts();
    return ports.empty() ? 0 : ports.front();
}

}  // namespace rmk40::exporter
