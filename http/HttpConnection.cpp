#include "http/HttpConnection.h"

#include "http/EventStream.h"
#include "http/HttpListener.h"

#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/status.hpp>

namespace rmk40::http {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;
using Clock = std::chrono::steady_clock;

namespace {

// Room for a header at its limit and a pipelined request behind it.
constexpr std::size_t kBufferFactor = 2;
// How long a closing connection reads what its client still sends.
constexpr std::chrono::seconds kDrainTime {2};

}  // namespace

HttpConnection::HttpConnection(asio::ip::tcp::socket socket, HttpListener& listener)
    : listener_(listener),
      stream_(std::move(socket)),
      buffer_(kBufferFactor * listener.limits().headerBytes),
      streamTimer_(stream_.get_executor())
{
    boost::system::error_code ignored;
    const asio::ip::tcp::endpoint remote = stream_.socket().remote_endpoint(ignored);
    peer_ = remote.address();
    // The reply is one write: sent at once, not held back for more.
    stream_.socket().set_option(asio::ip::tcp::no_delay(true), ignored);
}

HttpConnection::~HttpConnection()
{
    if (open_)
        listener_.forget(place_);
    if (events_)
        events_->detach();
}

void HttpConnection::start(std::list<HttpConnection*>::iterator place)
{
    place_ = place;
    open_ = true;
    headerDeadline_ = Clock::now() + listener_.limits().headerTimeout;
    awaitRequest();
}

void HttpConnection::close()
{
    if (!open_)
        return;
    open_ = false;
    listener_.forget(place_);
    if (events_)
        events_->detach();
    streamTimer_.cancel();
    boost::system::error_code ignored;
    stream_.socket().shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    stream_.socket().close(ignored);
}

// A kept-alive connection may wait long for its next request, but once that
// request's first byte is here, its header has the header timeout.
void HttpConnection::awaitRequest()
{
    answering_ = false;
    waitingSince_ = Clock::now();
    if (buffer_.size() > 0) {
        readHeader();
        return;
    }
    if (fresh_)
        stream_.expires_at(headerDeadline_);
    else
        stream_.expires_after(listener_.limits().idleTimeout);
    stream_.async_read_some(buffer_.prepare(listener_.limits().headerBytes),
                            [self = shared_from_this()](const boost::system::error_code& error, std::size_t got) {
                                if (error || !self->open_)
                                    return self->close();
                                self->buffer_.commit(got);
                                self->readHeader();
                            });
}

void HttpConnection::readHeader()
{
    if (!fresh_)
        headerDeadline_ = Clock::now() + listener_.limits().headerTimeout;
    fresh_ = false;
    parser_.emplace();
    parser_->header_limit(static_cast<std::uint32_t>(listener_.limits().headerBytes));
    stream_.expires_at(headerDeadline_);
    http::async_read_header(
        stream_, buffer_, *parser_,
        [self = shared_from_this()](const boost::system::error_code& error, std::size_t) { self->headerRead(error); });
}

void HttpConnection::headerRead(const boost::system::error_code& error)
{
    if (!open_)
        return;
    if (error == http::error::header_limit || error == http::error::buffer_overflow)
        return reply(ReplyBytes(431, "text/plain; charset=utf-8", "the request's header is too large\n", true, false),
                     false);
    if (error == beast::error::timeout || error == http::error::end_of_stream || error == asio::error::eof
        || error == asio::error::connection_reset || error == asio::error::operation_aborted
        || error == http::error::partial_message)
        return close();
    if (error)
        return reply(ReplyBytes(400, "text/plain; charset=utf-8", "the request is malformed\n", true, false), false);
    answering_ = true;
    auto checked = CheckRequest(parser_->get().base());
    const bool head = parser_->get().method() == http::verb::head;
    if (const auto* refusal = std::get_if<Refusal>(&checked))
        return reply(ReplyBytes(refusal->status, "text/plain; charset=utf-8", refusal->reason, !head, false), false);
    auto& request = std::get<CheckedRequest>(checked);
    request.peer = peer_.to_string();
    const bool keepAlive = parser_->get().keep_alive();
    HttpAnswer answer = listener_.answer(request);
    if (answer.stream && !request.head)
        return startStream(std::move(answer.stream), AnswerBytes(answer, true, false));
    if (answer.stream)
        answer.stream->end();
    reply(AnswerBytes(answer, !request.head, keepAlive), keepAlive);
}

// From here on the connection only writes. Whatever the client sends is read
// and thrown away, so that its closing is seen at once; its bytes are never
// taken for a request.
void HttpConnection::startStream(std::shared_ptr<EventStream> stream, std::string header)
{
    events_ = std::move(stream);
    stream_.expires_never();
    buffer_.clear();
    watchClient();
    writeStream(std::move(header));
    events_->attach([weak = weak_from_this(), executor = stream_.get_executor()] {
        asio::post(executor, [weak] {
            if (const auto self = weak.lock())
                self->pump();
        });
    });
}

void HttpConnection::pump()
{
    if (!open_ || streamWriting_)
        return;
    EventStream::Backlog backlog = events_->take();
    if (backlog.dropped)
        return close();
    if (!backlog.bytes.empty())
        return writeStream(std::move(backlog.bytes));
    if (backlog.ended)
        return endStream();
    keepAliveLater();
}

// One write at a time, bounded by the write timeout: a client that takes
// nothing for that long is gone.
void HttpConnection::writeStream(std::string bytes)
{
    streamWriting_ = true;
    out_ = std::move(bytes);
    streamTimer_.expires_after(listener_.limits().writeTimeout);
    streamTimer_.async_wait([self = shared_from_this()](const boost::system::error_code& error) {
        if (!error && self->streamWriting_)
            self->close();
    });
    asio::async_write(stream_.socket(), asio::buffer(out_),
                      [self = shared_from_this()](const boost::system::error_code& error, std::size_t) {
                          self->streamWriting_ = false;
                          if (error || !self->open_)
                              return self->close();
                          self->pump();
                      });
}

// All is said: our side shut, and closed when the client closes its own or
// after a moment.
void HttpConnection::endStream()
{
    boost::system::error_code ignored;
    stream_.socket().shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
    streamTimer_.expires_after(kDrainTime);
    streamTimer_.async_wait([self = shared_from_this()](const boost::system::error_code& error) {
        if (!error)
            self->close();
    });
}

void HttpConnection::keepAliveLater()
{
    streamTimer_.expires_after(listener_.limits().streamKeepAlive);
    streamTimer_.async_wait([self = shared_from_this()](const boost::system::error_code& error) {
        if (!error && self->open_ && !self->streamWriting_)
            self->writeStream(":\n\n");
    });
}

void HttpConnection::watchClient()
{
    stream_.socket().async_read_some(asio::buffer(discard_),
                                     [self = shared_from_this()](const boost::system::error_code& error, std::size_t) {
                                         if (error || !self->open_)
                                             return self->close();
                                         self->watchClient();
                                     });
}

void HttpConnection::reply(std::string bytes, bool keepAlive)
{
    answering_ = true;
    out_ = std::move(bytes);
    stream_.expires_after(listener_.limits().writeTimeout);
    asio::async_write(stream_, asio::buffer(out_),
                      [self = shared_from_this(), keepAlive](const boost::system::error_code& error, std::size_t) {
                          if (error || !self->open_)
                              return self->close();
                          if (keepAlive)
                              return self->awaitRequest();
                          self->finish();
                      });
}

void HttpConnection::finish()
{
    boost::system::error_code ignored;
    stream_.socket().shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
    stream_.expires_after(kDrainTime);
    // Nothing more to answer: room may be made of it.
    answering_ = false;
    drain();
}

void HttpConnection::drain()
{
    buffer_.clear();
    stream_.async_read_some(buffer_.prepare(listener_.limits().headerBytes),
                            [self = shared_from_this()](const boost::system::error_code& error, std::size_t) {
                                if (error || !self->open_)
                                    return self->close();
                                self->drain();
                            });
}

}  // namespace rmk40::http
