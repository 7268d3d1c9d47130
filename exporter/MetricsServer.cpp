#include "exporter/MetricsServer.h"

#include "exporter/ListenProblem.h"

#include <prometheus/text_serializer.h>

#include <CivetServer.h>
#include <civetweb.h>

#include <cstring>
#include <mutex>
#include <vector>

namespace rmk40::exporter {

namespace {

// Each connection holds a worker thread while it is kept alive, and
// Prometheus keeps its scrape connections open: enough workers that 50
// scrapers at once each have one, with room for the landing page.
constexpr const char* kWorkerThreads = "64";
// Long enough for scrapers asking every second to reuse their connection,
// short enough that a scraper gone away frees its worker soon.
constexpr const char* kKeepAliveMs = "5000";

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

// /metrics: the collected families in the text exposition format.
class MetricsServer::MetricsPage final : public CivetHandler {
public:
    explicit MetricsPage(std::weak_ptr<prometheus::Collectable> metrics) : metrics_(std::move(metrics)) { }

    bool handleGet(CivetServer*, mg_connection* connection) override { return serve(connection, true); }
    bool handleHead(CivetServer*, mg_connection* connection) override { return serve(connection, false); }

private:
    bool serve(mg_connection* connection, bool withBody)
    {
        const std::shared_ptr<prometheus::Collectable> metrics = metrics_.lock();
        const std::string body = metrics ? prometheus::TextSerializer().Serialize(metrics->Collect()) : std::string();
        mg_send_http_ok(connection, "text/plain; version=0.0.4; charset=utf-8", static_cast<long long>(body.size()));
        if (withBody)
            mg_write(connection, body.data(), body.size());
        return true;
    }

    std::weak_ptr<prometheus::Collectable> metrics_;
};

// A page of the program's own, exactly at its path.
class MetricsServer::OwnPage final : public CivetHandler {
public:
    OwnPage(std::string path, Page page) : path_(std::move(path)), page_(std::move(page)) { }

    bool handleGet(CivetServer*, mg_connection* connection) override { return serve(connection, true); }
    bool handleHead(CivetServer*, mg_connection* connection) override { return serve(connection, false); }

private:
    bool serve(mg_connection* connection, bool withBody)
    {
        const mg_request_info* request = mg_get_request_info(connection);
        if (!request->local_uri || path_ != request->local_uri)
            return false;
        const PageReply reply = page_(request->query_string ? request->query_string : "");
        mg_response_header_start(connection, reply.status);
        mg_response_header_add(connection, "Content-Type", reply.contentType.c_str(), -1);
        mg_response_header_add(connection, "Content-Length", std::to_string(reply.body.size()).c_str(), -1);
        mg_response_header_send(connection);
        if (withBody)
            mg_write(connection, reply.body.data(), reply.body.size());
        return true;
    }

    std::string path_;
    Page page_;
};

std::optional<std::string> QueryParameter(const std::string& query, const std::string& name)
{
    // The longest query a scraper sends is far below this.
    char value[1024];
    const int length = mg_get_var(query.data(), query.size(), name.c_str(), value, sizeof value);
    if (length < 0)
        return std::nullopt;
    return std::string(value, static_cast<std::size_t>(length));
}

void MetricsServer::addPage(const std::string& path, Page page)
{
    ownPages_.push_back(std::make_unique<OwnPage>(path, std::move(page)));
    server_->addHandler(path, ownPages_.back().get());
}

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
    std::unique_ptr<MetricsServer> server(new MetricsServer(address, std::make_unique<MetricsPage>(metrics)));
    try {
        server->server_ = std::make_unique<CivetServer>(
            std::vector<std::string> {"listening_ports", address, "num_threads", kWorkerThreads, "enable_keep_alive",
                                      "yes", "keep_alive_timeout_ms", kKeepAliveMs},
            &callbacks);
    } catch (const CivetException&) {
        std::lock_guard lock(listenErrorMutex);
        return "cannot listen on " + address + ": " + ListenProblem(ListenErrorOf(listenError));
    }
    server->server_->addHandler("/metrics", server->page_.get());
    return server;
}

MetricsServer::MetricsServer(std::string address, std::unique_ptr<MetricsPage> page)
    : address_(std::move(address)), page_(std::move(page))
{
}

// The server stops (and its workers end) before the page they call goes.
MetricsServer::~MetricsServer()
{
    server_.reset();
}

int MetricsServer::boundPort() const
{
    const std::vector<int> ports = server_->getListeningPorts();
    return ports.empty() ? 0 : ports.front();
}

std::string MetricsServer::boundAddress() const
{
    return address_.substr(0, address_.rfind(':') + 1) + std::to_string(boundPort());
}

}  // namespace rmk40::exporter
