#pragma once
// Many long-lived HTTP connections on one thread: an Asio event loop accepts
// them and reads, checks and answers their requests without a thread each,
// within HttpLimits. Each reply goes out in one write; a stream of events
// stays open, counted among the connections, until either side ends it.

#include "http/HttpAnswer.h"
#include "http/HttpLimits.h"
#include "http/HttpRequestCheck.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/steady_timer.hpp>

#include <functional>
#include <list>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <variant>

namespace rmk40::http {

class HttpConnection;

class HttpListener {
public:
    // Called on the server's thread for each request that passed the checks.
    using Handler = std::function<HttpAnswer(const CheckedRequest&)>;

    // Listens on "ADDRESS:PORT" (the address numeric, IPv6 in brackets) and
    // starts serving; a failure gives the reason instead. With `tls` (an
    // OpenSSL context with the certificate and key loaded, which the
    // listener holds a reference to) every connection speaks TLS.
    static std::variant<std::unique_ptr<HttpListener>, std::string>
    Listen(const std::string& address, const HttpLimits& limits, Handler handler, ssl_ctx_st* tls = nullptr);
    ~HttpListener();

    int boundPort() const { return port_; }

    // For the connections: admission and their place in the list.
    const HttpLimits& limits() const { return limits_; }
    boost::asio::ssl::context* tls() const { return tls_.get(); }
    // Runs `task` on the server's thread at `at`, unless the server stops
    // first. From any thread.
    void runAt(std::chrono::steady_clock::time_point at, std::function<void()> task);
    HttpAnswer answer(const CheckedRequest& request) const { return handler_(request); }
    void forget(std::list<HttpConnection*>::iterator place) { connections_.erase(place); }

private:
    HttpListener(const HttpLimits& limits, Handler handler);
    void accept();
    void admit(boost::asio::ip::tcp::socket socket);
    // Closes the connection (of that address, or any) that has waited longest
    // without a request under way; false when there is none.
    bool makeRoom(const boost::asio::ip::address* of);

    HttpLimits limits_;
    Handler handler_;
    std::unique_ptr<boost::asio::ssl::context> tls_;
    int port_ = 0;
    boost::asio::ip::tcp protocol_ = boost::asio::ip::tcp::v4();
    // Every open connection, oldest first; the loop's thread alone uses it.
    std::list<HttpConnection*> connections_;
    std::set<std::shared_ptr<boost::asio::steady_timer>> timers_;
    bool stopping_ = false;  // no new timers keep the loop from ending
    boost::asio::io_context io_ {1};
    boost::asio::ip::tcp::acceptor acceptor_ {io_};
    boost::asio::steady_timer retry_ {io_};
    std::thread thread_;
};

}  // namespace rmk40::http
