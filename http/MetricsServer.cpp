/*
 * Routes each checked request to its answer on top of an `HttpListener`. The listener's callback
 * runs `answer`, which asks the guard first, then looks up POSTs in a map of their own, and
 * otherwise tries /metrics, the exact paths, the longest matching prefix and the landing page
 * before it answers 404. The handler maps and the guard share `pagesMutex_`, which is held for the
 * lookup or copy and not while a handler or the guard runs.
 */
#include "http/MetricsServer.h"

#include "http/EventStream.h"
#include "http/HttpListener.h"

#include <prometheus/text_serializer.h>

namespace rmk40::http {

namespace {

constexpr const char* kMetricsType = "text/plain; version=0.0.4; charset=utf-8";
constexpr const char* kTextType = "text/plain; charset=utf-8";

}  // namespace

std::variant<std::unique_ptr<MetricsServer>, std::string>
MetricsServer::Listen(const std::string& address, std::string landingPage,
                      const std::weak_ptr<prometheus::Collectable>& metrics, const HttpLimits& limits, ssl_ctx_st* tls)
{
    // Built before the listener because the callback below keeps a raw pointer to it; the object
    // stays at this heap address when the `unique_ptr` is returned.
    std::unique_ptr<MetricsServer> server(new MetricsServer(address, std::move(landingPage), metrics));
    // Set before listening starts, so that it is in place before a request can reach `answer`.
    server->streamBacklog_ = limits.streamBacklogBytes;
    auto listening = HttpListener::Listen(
        address, limits, [page = server.get()](const CheckedRequest& request) { return page->answer(request); }, tls);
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
    // A page becomes a handler in the same map as the others, so a page and a handler at one path
    // share a single entry and the later one replaces the earlier.
    addHandler(path, [page = std::move(page)](const CheckedRequest& request) {
        PageReply reply = page(request.query);
        return HttpAnswer {reply.status, std::move(reply.contentType), std::move(reply.body), {}, nullptr};
    });
}

void MetricsServer::addHandler(const std::string& path, Handler handler)
{
    std::lock_guard lock(pagesMutex_);
    exact_[path] = std::move(handler);
}

void MetricsServer::addPrefix(const std::string& prefix, Handler handler)
{
    std::lock_guard lock(pagesMutex_);
    prefixes_[prefix] = std::move(handler);
}

void MetricsServer::addPostHandler(const std::string& path, Handler handler)
{
    std::lock_guard lock(pagesMutex_);
    posts_[path] = std::move(handler);
}

void MetricsServer::setGuard(Guard guard)
{
    std::lock_guard lock(pagesMutex_);
    guard_ = std::move(guard);
}

void MetricsServer::runAt(std::chrono::steady_clock::time_point at, std::function<void()> task)
{
    listener_->runAt(at, std::move(task));
}

// Handlers are never removed, so the one found stays valid unlocked.
const MetricsServer::Handler* MetricsServer::handlerFor(const std::string& path) const
{
    // Taken in here, so callers must not hold `pagesMutex_` already: the mutex is not recursive. A
    // map's entries stay where they are when other paths are added, which keeps the returned
    // pointer valid after the unlock.
    std::lock_guard lock(pagesMutex_);
    if (const auto found = exact_.find(path); found != exact_.end())
        return &found->second;
    const Handler* longest = nullptr;
    // The length of the best match so far. With "/cabinet/" (9) and "/cabinet/a/" (11), the path
    // "/cabinet/a/x" matches both and gets the second; `>=` also lets an empty prefix match.
    std::size_t length = 0;
    for (const auto& [prefix, handler] : prefixes_)
        if (prefix.size() >= length && path.compare(0, prefix.size(), prefix) == 0) {
            longest = &handler;
            length = prefix.size();
        }
    return longest;
}

HttpAnswer MetricsServer::answer(const CheckedRequest& request) const
{
    Guard guard;
    {
        std::lock_guard lock(pagesMutex_);
        // Copied so that the guard runs unlocked and may itself call methods that take the mutex.
        guard = guard_;
    }
    if (guard)
        if (std::optional<HttpAnswer> instead = guard(request))
            return std::move(*instead);
    if (request.method == "POST") {
        const Handler* handler = nullptr;
        {
            // The lock ends with this block, before the handler runs and before `handlerFor` locks
            // again.
            std::lock_guard lock(pagesMutex_);
            if (const auto found = posts_.find(request.path); found != posts_.end())
                handler = &found->second;
        }
        if (handler)
            return (*handler)(request);
        // A path that a GET would find is answered 405, any other 404. POST paths match exactly;
        // prefixes do not apply to them.
        if (request.path == "/metrics" || request.path == "/" || handlerFor(request.path))
            return {405, kTextType, "this path takes no POST\n", {}, nullptr};
        return {404, kTextType, "nothing is served at this path\n", {}, nullptr};
    }
    // Tested ahead of the handlers, so one registered for "/metrics" is not reached by a GET.
    if (request.path == "/metrics") {
        // Holds the source alive while it is collected; once its owner has dropped it, the reply
        // is still 200, with an empty body.
        const std::shared_ptr<prometheus::Collectable> metrics = metrics_.lock();
        return {
            200, kMetricsType, metrics ? prometheus::TextSerializer().Serialize(metrics->Collect()) : "", {}, nullptr};
    }
    if (const Handler* handler = handlerFor(request.path))
        return (*handler)(request);
    // Comes after the handlers, which is what lets one at "/" or a prefix "/" replace the landing
    // page.
    if (request.path == "/")
        return {200, "text/html; charset=utf-8", landingPage_, {}, nullptr};
    return {404, kTextType, "nothing is served at this path\n", {}, nullptr};
}

std::shared_ptr<EventStream> MetricsServer::newStream() const
{
    return std::make_shared<EventStream>(streamBacklog_);
}

int MetricsServer::boundPort() const
{
    return listener_->boundPort();
}

std::string MetricsServer::boundAddress() const
{
    // Keeps everything up to the last colon and appends the real port: "[::1]:0" bound to 9745
    // gives "[::1]:9745".
    return address_.substr(0, address_.rfind(':') + 1) + std::to_string(boundPort());
}

}  // namespace rmk40::http
