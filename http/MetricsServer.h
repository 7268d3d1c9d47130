#pragma once
// The HTTP side: the metrics in Prometheus' text format at /metrics, a
// landing page at "/" and pages of the program's own, on an HttpListener.
// A page gets the query alone; a handler gets the whole request and answers
// with header fields of its own or a stream of events, at one path or at
// every path below a prefix.
// Only the cabinet's series are served: no series of the HTTP server's own.

#include "http/HttpAnswer.h"
#include "http/HttpLimits.h"
#include "http/HttpRequestCheck.h"
#include "http/UrlDecoding.h"

#include <prometheus/collectable.h>

#include <chrono>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

struct ssl_ctx_st;

namespace rmk40::http {

class EventStream;
class HttpListener;

// What a page of its own answers to a GET or HEAD.
struct PageReply {
    int status = 200;
    std::string contentType = "text/plain; charset=utf-8";
    std::string body;
};

class MetricsServer {
public:
    // Gets the request's query string ("target=cab1"), already split by
    // nothing: the page reads its parameters with QueryParameter. Called on
    // the server's thread.
    using Page = std::function<PageReply(const std::string& query)>;
    // Called on the server's thread; must not block on a device.
    using Handler = std::function<HttpAnswer(const CheckedRequest& request)>;

    // Listens at once; a failure to listen gives the reason instead.
    // With `tls` (an OpenSSL context with the certificate and key loaded)
    // every connection speaks TLS.
    static std::variant<std::unique_ptr<MetricsServer>, std::string>
    Listen(const std::string& address, std::string landingPage, const std::weak_ptr<prometheus::Collectable>& metrics,
           const HttpLimits& limits = {}, ssl_ctx_st* tls = nullptr);

    ~MetricsServer();

    // Serves `path` (and nothing below it) with a page of its own.
    void addPage(const std::string& path, Page page);
    // Serves `path` exactly ("/" too, in place of the landing page), or
    // every path that begins with `prefix` ("/cabinet/"; the longest
    // prefix that matches wins), with the whole request.
    void addHandler(const std::string& path, Handler handler);
    void addPrefix(const std::string& prefix, Handler handler);
    // Serves POSTs to `path` (with their bodies, where the limits take
    // any); a POST anywhere else is answered 405 or 404.
    void addPostHandler(const std::string& path, Handler handler);
    // Asked first of every request: an answer to give instead, or nullopt
    // to serve it. Set before serving.
    using Guard = std::function<std::optional<HttpAnswer>(const CheckedRequest& request)>;
    void setGuard(Guard guard);
    // For answers given later: runs `task` on the server's thread at `at`.
    void runAt(std::chrono::steady_clock::time_point at, std::function<void()> task);

    // A stream for a handler's answer, bounded as the limits say.
    std::shared_ptr<EventStream> newStream() const;

    int boundPort() const;
    // The address it listens on with the port bound ("127.0.0.1:9745" also
    // for a listen address with port 0).
    std::string boundAddress() const;

private:
    MetricsServer(std::string address, std::string landingPage, std::weak_ptr<prometheus::Collectable> metrics);
    HttpAnswer answer(const CheckedRequest& request) const;
    const Handler* handlerFor(const std::string& path) const;

    std::string address_;
    std::size_t streamBacklog_ = 0;
    std::string landingPage_;
    std::weak_ptr<prometheus::Collectable> metrics_;
    mutable std::mutex pagesMutex_;  // pages are added while it serves
    std::map<std::string, Handler> exact_;
    std::map<std::string, Handler> prefixes_;
    std::map<std::string, Handler> posts_;
    Guard guard_;
    std::unique_ptr<HttpListener> listener_;
};

}  // namespace rmk40::http
