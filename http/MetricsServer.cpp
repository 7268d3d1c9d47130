#include "http/MetricsServer.h"

#include "http/HttpListener.h"

#include <prometheus/text_serializer.h>

namespace rmk40::http {

namespace {

constexpr const char* kMetricsType = "text/plain; version=0.0.4; charset=utf-8";
constexpr const char* kTextType = "text/plain; charset=utf-8";

}  // namespace

std::variant<std::unique_ptr<MetricsServer>, std::string>
MetricsServer::Listen(const std::string& address, std::string landingPage,
                      const std::weak_ptr<prometheus::Collectable>& metrics, const HttpLimits& limits)
{
    std::unique_ptr<MetricsServer> server(new MetricsServer(address, std::move(landingPage), metrics));
    auto listening = HttpListener::Listen(
        address, limits, [page = server.get()](const CheckedRequest& request) { return page->answer(request); });
    if (auto* error = std::get_if<std::string>(&listening))
        return *error;
    server->listener_ = std::move(std::get<std::unique_ptr<HttpListener>>(listening));
    return server;
}

MetricsServer::MetricsServer(std::string address, std::string landingPage,
                             std::weak_ptr<prometheus::Collectable> metrics)
    : address_(std::move(address)), landingPage_(std::move(landingPage)), metrics_(std::move(metrics))
{
}

// The listener stops (and its thread ends) before the pages it calls go.
MetricsServer::~MetricsServer()
{
    listener_.reset();
}

void MetricsServer::addPage(const std::string& path, Page page)
{
    std::lock_guard lock(pagesMutex_);
    pages_[path] = std::move(page);
}

HttpAnswer MetricsServer::answer(const CheckedRequest& request) const
{
    if (request.path == "/")
        return {200, "text/html; charset=utf-8", landingPage_};
    if (request.path == "/metrics") {
        const std::shared_ptr<prometheus::Collectable> metrics = metrics_.lock();
        return {200, kMetricsType, metrics ? prometheus::TextSerializer().Serialize(metrics->Collect()) : ""};
    }
    const Page* page = nullptr;
    {
        std::lock_guard lock(pagesMutex_);
        const auto found = pages_.find(request.path);
        if (found != pages_.end())
            page = &found->second;
    }
    if (!page)
        return {404, kTextType, "nothing is served at this path\n"};
    PageReply reply = (*page)(request.query);
    return {reply.status, std::move(reply.contentType), std::move(reply.body)};
}

int MetricsServer::boundPort() const
{
    return listener_->boundPort();
}

std::string MetricsServer::boundAddress() const
{
    return address_.substr(0, address_.rfind(':') + 1) + std::to_string(boundPort());
}

}  // namespace rmk40::http
