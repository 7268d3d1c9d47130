#pragma once
// One client's connection to the HttpListener: waits for a request within the
// idle and header timeouts, refuses what HttpRequestCheck refuses, answers
// the rest in one write each, and closes after any refusal, so that nothing
// the client sent after a request we did not understand is read as one.
// A reply with an EventStream turns the connection into that stream: it is
// written as the stream is fed, with keep-alive comments between, and closed
// when the client goes, stops reading, or the stream ends. A POST's body is
// read whole, within the header timeout, before it is answered; an answer
// given later is waited for within the limits' laterTimeout.

#include "http/HttpAnswer.h"
#include "http/HttpLimits.h"
#include "http/HttpRequestCheck.h"
#include "http/HttpStream.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/parser.hpp>

#include <array>
#include <chrono>
#include <list>
#include <memory>
#include <optional>
#include <string>

namespace rmk40::http {

class HttpListener;
class LaterAnswer;

class HttpConnection final : public std::enable_shared_from_this<HttpConnection> {
public:
    HttpConnection(boost::asio::ip::tcp::socket socket, HttpListener& listener);
    ~HttpConnection();

    void start(std::list<HttpConnection*>::iterator place);
    // Closes it at once and leaves the listener's list.
    void close();

    const boost::asio::ip::address& peer() const { return peer_; }
    // Neither reading a request's rest nor answering: it may be closed to
    // make room, the longest waiting first.
    bool waiting() const { return open_ && !answering_; }
    std::chrono::steady_clock::time_point waitingSince() const { return waitingSince_; }

private:
    void awaitRequest();
    void readHeader();
    void headerRead(const boost::system::error_code& error);
    void readBody(CheckedRequest request, bool keepAlive);
    void dispatch(CheckedRequest request, bool keepAlive);
    void awaitLater(std::shared_ptr<LaterAnswer> later, bool head, bool keepAlive);
    void laterGiven(bool head, bool keepAlive);
    void reply(std::string bytes, bool keepAlive);
    // After a refusal or the last reply: our side shut, what the client still
    // sends read away for a moment so that the reply is not lost to a reset.
    void finish();
    void drain();
    // The stream's side: its header written, then whatever it is fed.
    void startStream(std::shared_ptr<EventStream> stream, std::string header);
    void pump();
    void writeStream(std::string bytes);
    void keepAliveLater();
    void endStream();
    void watchClient();

    HttpListener& listener_;
    HttpStream stream_;
    boost::asio::ip::address peer_;
    boost::beast::flat_buffer buffer_;
    std::optional<boost::beast::http::request_parser<boost::beast::http::empty_body>> parser_;
    std::string out_;
    std::chrono::steady_clock::time_point waitingSince_;
    std::chrono::steady_clock::time_point headerDeadline_;
    bool fresh_ = true;  // no request yet: the header timeout runs from the connection
    bool answering_ = false;
    bool open_ = false;
    std::list<HttpConnection*>::iterator place_;
    std::shared_ptr<EventStream> events_;
    std::shared_ptr<LaterAnswer> later_;
    boost::asio::steady_timer streamTimer_;
    bool streamWriting_ = false;
    std::array<char, 512> discard_ {};
};

}  // namespace rmk40::http
