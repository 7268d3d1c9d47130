#pragma once
// A connection's byte stream, in the clear or through TLS (OpenSSL through
// Asio), chosen when the listener accepts it. Beast's reads and writes and
// Asio's composed operations take it as any stream; the timeouts stay on
// the TCP stream beneath, which every TLS read and write passes through.

#include <boost/asio/ssl/context.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/beast/core/tcp_stream.hpp>

#include <optional>
#include <utility>

namespace rmk40::http {

class HttpStream {
public:
    using executor_type = boost::beast::tcp_stream::executor_type;

    // With a context, the connection speaks TLS from its first byte.
    HttpStream(boost::asio::ip::tcp::socket socket, boost::asio::ssl::context* tls)
    {
        if (tls)
            tls_.emplace(boost::beast::tcp_stream(std::move(socket)), *tls);
        else
            plain_.emplace(std::move(socket));
    }

    bool tls() const { return tls_.has_value(); }
    boost::beast::tcp_stream& tcp() { return tls_ ? tls_->next_layer() : *plain_; }
    boost::asio::ip::tcp::socket& socket() { return tcp().socket(); }
    executor_type get_executor() { return tcp().get_executor(); }

    template <class Handler>
    void async_handshake(Handler&& handler)
    {
        tls_->async_handshake(boost::asio::ssl::stream_base::server, std::forward<Handler>(handler));
    }

    template <class Buffers, class Handler>
    void async_read_some(const Buffers& buffers, Handler&& handler)
    {
        if (tls_)
            tls_->async_read_some(buffers, std::forward<Handler>(handler));
        else
            plain_->async_read_some(buffers, std::forward<Handler>(handler));
    }

    template <class Buffers, class Handler>
    void async_write_some(const Buffers& buffers, Handler&& handler)
    {
        if (tls_)
            tls_->async_write_some(buffers, std::forward<Handler>(handler));
        else
            plain_->async_write_some(buffers, std::forward<Handler>(handler));
    }

private:
    std::optional<boost::beast::tcp_stream> plain_;
    std::optional<boost::asio::ssl::stream<boost::beast::tcp_stream>> tls_;
};

}  // namespace rmk40::http
