#include "http/HttpListener.h"

#include "http/HttpConnection.h"
#include "http/ListenAddress.h"
#include "http/ListenProblem.h"

#include <boost/asio/post.hpp>

#include <openssl/ssl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <variant>

#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace rmk40::http {

namespace asio = boost::asio;
using asio::ip::tcp;

namespace {

// After the system refused an accept (no descriptors left), the pause before
// the next one, rather than a loop that spins on the same refusal.
constexpr std::chrono::milliseconds kAcceptRetry {100};

// Descriptors for every connection the limits allow, beyond the usual 1 024
// of a process where the system lets us.
void RaiseDescriptorLimit(int connections)
{
    rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return;
    const rlim_t wanted = static_cast<rlim_t>(connections) + 512;
    if (limit.rlim_cur >= wanted)
        return;
    limit.rlim_cur = std::min(wanted, limit.rlim_max);
    ::setrlimit(RLIMIT_NOFILE, &limit);
}

// The numeric address as the listeners of rmk40d's NUT side take it.
std::variant<tcp::endpoint, std::string> Endpoint(const std::string& address)
{
    const std::variant<ListenAddress, std::string> parsed = ParseListenAddress(address);
    if (const auto* problem = std::get_if<std::string>(&parsed))
        return *problem;
    const ListenAddress& where = std::get<ListenAddress>(parsed);
    tcp::endpoint endpoint;
    std::memcpy(endpoint.data(), &where.address, where.length);
    endpoint.resize(where.length);
    return endpoint;
}

}  // namespace

std::variant<std::unique_ptr<HttpListener>, std::string>
HttpListener::Listen(const std::string& address, const HttpLimits& limits, Handler handler, ssl_ctx_st* tls)
{
    const std::variant<tcp::endpoint, std::string> parsed = Endpoint(address);
    if (const auto* problem = std::get_if<std::string>(&parsed))
        return "cannot listen on " + address + ": " + *problem;
    const tcp::endpoint* endpoint = &std::get<tcp::endpoint>(parsed);
    std::unique_ptr<HttpListener> listener(new HttpListener(limits, std::move(handler)));
    if (tls) {
        ::SSL_CTX_up_ref(tls);
        listener->tls_ = std::make_unique<asio::ssl::context>(tls);
    }
    boost::system::error_code error;
    tcp::acceptor& acceptor = listener->acceptor_;
    // Opened here rather than by Asio, which leaves its descriptors open
    // across exec: a reaction the daemon starts must not hold the port.
    const int fd = ::socket(endpoint->protocol().family(), SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return "cannot listen on " + address + ": " + ListenProblem(errno);
    acceptor.assign(endpoint->protocol(), fd, error);
    if (!error)
        acceptor.set_option(tcp::acceptor::reuse_address(true), error);
    if (!error)
        acceptor.bind(*endpoint, error);
    if (!error)
        acceptor.listen(asio::socket_base::max_listen_connections, error);
    if (!error)
        acceptor.non_blocking(true, error);
    if (error)
        return "cannot listen on " + address + ": " + ListenProblem(error.value());
    listener->port_ = acceptor.local_endpoint().port();
    listener->protocol_ = endpoint->protocol();
    RaiseDescriptorLimit(limits.maxConnections);
    listener->accept();
    listener->thread_ = std::thread([io = &listener->io_] { io->run(); });
    return listener;
}

HttpListener::HttpListener(const HttpLimits& limits, Handler handler) : limits_(limits), handler_(std::move(handler))
{
}

// Everything is closed on the loop's own thread; the loop then runs out of
// work and its thread ends.
HttpListener::~HttpListener()
{
    asio::post(io_, [this] {
        boost::system::error_code ignored;
        acceptor_.close(ignored);
        retry_.cancel();
        stopping_ = true;
        for (const auto& timer : timers_)
            timer->cancel();
        while (!connections_.empty())
            connections_.front()->close();
    });
    if (thread_.joinable())
        thread_.join();
}

void HttpListener::runAt(std::chrono::steady_clock::time_point at, std::function<void()> task)
{
    asio::post(io_, [this, at, task = std::move(task)]() mutable {
        if (stopping_)
            return;
        auto timer = std::make_shared<asio::steady_timer>(io_, at);
        timers_.insert(timer);
        timer->async_wait([this, timer, task = std::move(task)](const boost::system::error_code& error) {
            timers_.erase(timer);
            if (!error)
                task();
        });
    });
}

// Accepted by hand when the listener is readable, with the descriptor closed
// across exec from the start (Asio's accept leaves it open).
void HttpListener::accept()
{
    acceptor_.async_wait(tcp::acceptor::wait_read, [this](const boost::system::error_code& error) {
        if (error == asio::error::operation_aborted || !acceptor_.is_open())
            return;
        const int fd = error ? -1 : ::accept4(acceptor_.native_handle(), nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0 && (error || (errno != EAGAIN && errno != EWOULDBLOCK && errno != ECONNABORTED))) {
            retry_.expires_after(kAcceptRetry);
            retry_.async_wait([this](const boost::system::error_code& cancelled) {
                if (!cancelled)
                    accept();
            });
            return;
        }
        if (fd >= 0) {
            boost::system::error_code assigned;
            tcp::socket socket(io_);
            socket.assign(protocol_, fd, assigned);
            if (assigned)
                ::close(fd);
            else
                admit(std::move(socket));
        }
        accept();
    });
}

// The address's count is taken by walking the list: at a thousand
// connections that costs microseconds per connection, less than keeping
// counts in step with every close.
void HttpListener::admit(tcp::socket socket)
{
    boost::system::error_code error;
    const tcp::endpoint remote = socket.remote_endpoint(error);
    if (error)
        return;
    const asio::ip::address peer = remote.address();
    const auto fromPeer = std::count_if(connections_.begin(), connections_.end(),
                                        [&](const HttpConnection* c) { return c->peer() == peer; });
    bool room = true;
    if (fromPeer >= limits_.perAddress)
        room = makeRoom(&peer);
    if (room && static_cast<int>(connections_.size()) >= limits_.maxConnections)
        room = makeRoom(nullptr);
    if (!room) {
        // Every slot is answering a request right now: say so and close.
        const std::string full = ReplyBytes(503, "text/plain; charset=utf-8",
                                            "the server has all the connections it takes\n", true, false);
        socket.non_blocking(true, error);
        socket.write_some(asio::buffer(full), error);
        socket.shutdown(tcp::socket::shutdown_both, error);
        return;
    }
    auto connection = std::make_shared<HttpConnection>(std::move(socket), *this);
    connection->start(connections_.insert(connections_.end(), connection.get()));
}

bool HttpListener::makeRoom(const asio::ip::address* of)
{
    HttpConnection* longest = nullptr;
    for (HttpConnection* c : connections_) {
        if (c->waiting() && (!of || c->peer() == *of) && (!longest || c->waitingSince() < longest->waitingSince()))
            longest = c;
    }
    if (!longest)
        return false;
    longest->close();
    return true;
}

}  // namespace rmk40::http
