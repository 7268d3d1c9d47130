/*
 * Carries a client's socket through a chain of asynchronous steps, each started as the one before
 * completes: TLS handshake if there is one, first bytes, header, body, the listener's handler,
 * then a reply, a wait for a later answer or an event stream. A kept-alive reply leads back to
 * awaitRequest, another reply to finish and drain. Handlers of pending reads, writes and timers
 * own the connection through shared_from_this, while the listener's list holds a plain pointer, so
 * a step that leaves nothing pending ends the object. Callbacks of streams and later answers only
 * post to the executor, so the fields need no lock.
 */
#include "http/HttpConnection.h"

#include "http/EventStream.h"
#include "http/HttpListener.h"
#include "http/LaterAnswer.h"

#include <boost/asio/post.hpp>
#include <boost/asio/read.hpp>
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
      stream_(std::move(socket), listener.tls()),
      buffer_(kBufferFactor * listener.limits().headerBytes),
      streamTimer_(stream_.get_executor())
{
    // The address is stored because a closed socket can no longer tell it, and the listener
    // compares it when it counts connections per address. On failure it is a default address.
    boost::system::error_code ignored;
    const asio::ip::tcp::endpoint remote = stream_.socket().remote_endpoint(ignored);
    peer_ = remote.address();
    // The reply is one write: sent at once, not held back for more.
    stream_.socket().set_option(asio::ip::tcp::no_delay(true), ignored);
}

HttpConnection::~HttpConnection()
{
    // place_ is a valid iterator only between start and close, the span that open_ marks; erasing
    // it a second time would be undefined.
    if (open_)
        listener_.forget(place_);
    if (events_)
        events_->detach();
}

void HttpConnection::start(std::list<HttpConnection*>::iterator place)
{
    place_ = place;
    open_ = true;
    // One absolute deadline covers the handshake, the wait for the first byte and the first
    // header, so none of these steps gains the client extra time.
    headerDeadline_ = Clock::now() + listener_.limits().headerTimeout;
    if (!stream_.tls())
        return awaitRequest();
    // The handshake counts toward the first request's header time.
    stream_.tcp().expires_at(headerDeadline_);
    stream_.async_handshake([self = shared_from_this()](const boost::system::error_code& error) {
        if (error || !self->open_)
            return self->close();
        self->awaitRequest();
    });
}

// May be called repeatedly and from any step: the first call clears open_, and handlers that
// complete afterwards see that and stop. The object itself lives on until the last of those
// handlers has run.
void HttpConnection::close()
{
    if (!open_)
        return;
    open_ = false;
    listener_.forget(place_);
    if (events_)
        events_->detach();
    if (later_)
        later_->detach();
    streamTimer_.cancel();
    boost::system::error_code ignored;
    stream_.socket().shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    stream_.socket().close(ignored);
}

// A kept-alive connection may wait long for its next request, but once that
// request's first byte is here, its header has the header timeout.
void HttpConnection::awaitRequest()
{
    // From here waiting() is true, so the listener may close this connection to make room, judging
    // by waitingSince_.
    answering_ = false;
    waitingSince_ = Clock::now();
    // Bytes of a pipelined request may already be here from the last read. Waiting on the socket
    // for them could last until the idle timeout, as the client has nothing more to send.
    if (buffer_.size() > 0) {
        readHeader();
        return;
    }
    if (fresh_)
        stream_.tcp().expires_at(headerDeadline_);
    else
        stream_.tcp().expires_after(listener_.limits().idleTimeout);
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
    // The first request keeps the deadline set in start; a later one gets its own now that its
    // first byte is here. fresh_ must be tested before it is cleared.
    if (!fresh_)
        headerDeadline_ = Clock::now() + listener_.limits().headerTimeout;
    fresh_ = false;
    // A Beast parser takes a single message, so each request needs a new one.
    parser_.emplace();
    parser_->header_limit(static_cast<std::uint32_t>(listener_.limits().headerBytes));
    stream_.tcp().expires_at(headerDeadline_);
    http::async_read_header(
        stream_, buffer_, *parser_,
        [self = shared_from_this()](const boost::system::error_code& error, std::size_t) { self->headerRead(error); });
}

void HttpConnection::headerRead(const boost::system::error_code& error)
{
    if (!open_)
        return;
    // Too long a header still gets an answer, but without keep-alive, since the place where the
    // next request would begin is unknown.
    if (error == http::error::header_limit || error == http::error::buffer_overflow)
        return reply(ReplyBytes(431, "text/plain; charset=utf-8", "the request's header is too large\n", true, false),
                     false);
    // The client has gone or was too slow, so nobody is left to answer. Errors that remain after
    // this are taken for a malformed request.
    if (error == beast::error::timeout || error == http::error::end_of_stream || error == asio::error::eof
        || error == asio::error::connection_reset || error == asio::error::operation_aborted
        || error == http::error::partial_message)
        return close();
    if (error)
        return reply(ReplyBytes(400, "text/plain; charset=utf-8", "the request is malformed\n", true, false), false);
    // Set before the body is read or the handler asked, so that makeRoom passes over this
    // connection meanwhile.
    answering_ = true;
    auto checked = CheckRequest(parser_->get().base(), listener_.limits().bodyBytes);
    const bool head = parser_->get().method() == http::verb::head;
    if (const auto* refusal = std::get_if<Refusal>(&checked))
        return reply(ReplyBytes(refusal->status, "text/plain; charset=utf-8", refusal->reason, !head, false), false);
    auto& request = std::get<CheckedRequest>(checked);
    request.peer = peer_.to_string();
    request.tls = stream_.tls();
    const bool keepAlive = parser_->get().keep_alive();
    if (request.contentLength > 0)
        return readBody(std::move(request), keepAlive);
    dispatch(std::move(request), keepAlive);
}

// What of the body came with the header is in the buffer; the rest is read
// straight into the request, within a header timeout of its own.
void HttpConnection::readBody(CheckedRequest request, bool keepAlive)
{
    // The request is held by a shared_ptr so that its body stays at one address while the read
    // fills it, however often the handler is moved.
    auto pending = std::make_shared<CheckedRequest>(std::move(request));
    // With a length of 1000 and 300 bytes buffered, those 300 are copied and 700 are read behind
    // them. With a length of 100 and 250 buffered, 100 are taken and 150 stay for the next
    // request.
    const std::size_t have = std::min(buffer_.size(), pending->contentLength);
    pending->body.assign(static_cast<const char*>(buffer_.data().data()), have);
    buffer_.consume(have);
    if (have == pending->contentLength)
        return dispatch(std::move(*pending), keepAlive);
    pending->body.resize(pending->contentLength);
    stream_.tcp().expires_after(listener_.limits().headerTimeout);
    asio::async_read(
        stream_, asio::buffer(pending->body.data() + have, pending->contentLength - have),
        [self = shared_from_this(), pending, keepAlive](const boost::system::error_code& error, std::size_t) {
            if (error || !self->open_)
                return self->close();
            self->dispatch(std::move(*pending), keepAlive);
        });
}

void HttpConnection::dispatch(CheckedRequest request, bool keepAlive)
{
    // The handler runs on the event loop's thread, so every other connection waits until it
    // returns.
    HttpAnswer answer = listener_.answer(request);
    if (answer.stream && !request.head)
        return startStream(std::move(answer.stream), AnswerBytes(answer, true, false));
    // A HEAD gets only the header, so its stream is ended here and an ordinary reply follows.
    if (answer.stream)
        answer.stream->end();
    if (answer.later)
        return awaitLater(std::move(answer.later), request.head, keepAlive);
    // A method the path does not serve is a refusal: the connection goes.
    if (answer.status == 405)
        keepAlive = false;
    reply(AnswerBytes(answer, !request.head, keepAlive), keepAlive);
}

void HttpConnection::awaitLater(std::shared_ptr<LaterAnswer> later, bool head, bool keepAlive)
{
    // later_ marks the wait as undecided. The timeout and laterGiven both run on the loop, and
    // whichever comes first resets it, which makes the other do nothing.
    later_ = std::move(later);
    streamTimer_.expires_after(listener_.limits().laterTimeout);
    // No read or write is pending during this wait, so this handler's self is what keeps the
    // connection alive.
    streamTimer_.async_wait([self = shared_from_this(), head](const boost::system::error_code& error) {
        if (error || !self->open_ || !self->later_)
            return;
        self->later_->detach();
        self->later_.reset();
        self->reply(ReplyBytes(504, "text/plain; charset=utf-8", "no answer came in time\n", !head, false), false);
    });
    // The answer may be given on another thread, so the callback only posts. It holds a weak
    // pointer because later_ belongs to the connection, and a strong one would make a cycle.
    later_->attach([weak = weak_from_this(), executor = stream_.get_executor(), head, keepAlive] {
        asio::post(executor, [weak, head, keepAlive] {
            if (const auto self = weak.lock())
                self->laterGiven(head, keepAlive);
        });
    });
}

void HttpConnection::laterGiven(bool head, bool keepAlive)
{
    // A posted call can arrive after the timeout has replied or the connection has closed.
    if (!open_ || !later_)
        return;
    std::optional<HttpAnswer> answer = later_->take();
    if (!answer)
        return;
    later_->detach();
    later_.reset();
    streamTimer_.cancel();
    reply(AnswerBytes(*answer, !head, keepAlive), keepAlive);
}

// From here on the connection only writes. Whatever the client sends is read
// and thrown away, so that its closing is seen at once; its bytes are never
// taken for a request.
void HttpConnection::startStream(std::shared_ptr<EventStream> stream, std::string header)
{
    events_ = std::move(stream);
    // The read in watchClient may stay pending for as long as the stream lasts, so the socket's
    // own timeout is off and streamTimer_ bounds the writes instead.
    stream_.tcp().expires_never();
    buffer_.clear();
    watchClient();
    // Started before attach, so that streamWriting_ is already set and no event can be written
    // ahead of the header; the write's completion pumps whatever came meanwhile.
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
    // Nothing is lost by returning during a write, since its completion calls pump again.
    if (!open_ || streamWriting_)
        return;
    EventStream::Backlog backlog = events_->take();
    if (backlog.dropped)
        return close();
    // Bytes go before the end is looked at, so the last events are still written.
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
    // The write only refers to these bytes, so out_ must stay unchanged until it completes.
    out_ = std::move(bytes);
    // One timer serves write timeout, keep-alive and closing delay: setting it anew cancels the
    // wait before, whose handler then gets an error and does nothing.
    streamTimer_.expires_after(listener_.limits().writeTimeout);
    streamTimer_.async_wait([self = shared_from_this()](const boost::system::error_code& error) {
        if (!error && self->streamWriting_)
            self->close();
    });
    asio::async_write(stream_, asio::buffer(out_),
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
    // The read pending in watchClient sees the client's close and closes this side too.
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
        // The comment line goes through writeStream, whose completion pumps and so sets the next
        // keep-alive.
        if (!error && self->open_ && !self->streamWriting_)
            self->writeStream(":\n\n");
    });
}

void HttpConnection::watchClient()
{
    stream_.async_read_some(asio::buffer(discard_),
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
    stream_.tcp().expires_after(listener_.limits().writeTimeout);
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
    // Set once and not renewed by drain, so a client that keeps sending cannot hold the connection
    // longer.
    stream_.tcp().expires_after(kDrainTime);
    // Nothing more to answer: room may be made of it.
    answering_ = false;
    drain();
}

void HttpConnection::drain()
{
    // Emptied on each round, or the buffer would reach its maximum size and prepare would throw.
    buffer_.clear();
    stream_.async_read_some(buffer_.prepare(listener_.limits().headerBytes),
                            [self = shared_from_this()](const boost::system::error_code& error, std::size_t) {
                                if (error || !self->open_)
                                    return self->close();
                                self->drain();
                            });
}

}  // namespace rmk40::http
