// Handlers of the whole request and streams of events on the metrics server:
// what a handler is told, the header fields it answers with, which handler a
// path reaches, and a stream that is pushed to from another thread, kept
// alive, bounded for a client that does not read and counted among the
// connections.

#include "http/EventStream.h"
#include "http/MetricsServer.h"
#include "tests/support/LocalHttp.h"
#include "tests/support/WaitFor.h"

#include <prometheus/registry.h>

#include <gtest/gtest.h>

#include <poll.h>

#include <mutex>
#include <thread>
#include <variant>
#include <vector>

namespace rmk40::test {
namespace {

using http::CheckedRequest;
using http::EventStream;
using http::HttpAnswer;
using http::MetricsServer;

// Port 0 lets the system pick a free port, so tests must ask boundPort() for the real one. When
// Listen gives anything but a server the result is null, which is why callers assert on it before
// use.
std::unique_ptr<MetricsServer> Serving(const http::HttpLimits& limits = {})
{
    auto listening = MetricsServer::Listen("127.0.0.1:0", "<html>landing</html>\n",
                                           std::make_shared<prometheus::Registry>(), limits);
    if (!std::holds_alternative<std::unique_ptr<MetricsServer>>(listening))
        return nullptr;
    // The pointer inside the variant cannot be copied, so it is moved out.
    return std::move(std::get<std::unique_ptr<MetricsServer>>(listening));
}

// The whole reply to a raw request, read until the server closes.
std::string RawReply(int port, const std::string& request)
{
    const int fd = ConnectLoopback(port);
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    // The loop ends when recv gives 0 (closed) or a negative value (error). The request must
    // therefore lead the server to close, by "Connection: close" or by a stream that ends; on a
    // connection kept alive this would go on waiting.
    std::string reply;
    char buffer[4096];
    for (ssize_t got; (got = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
        reply.append(buffer, static_cast<size_t>(got));
    ::close(fd);
    return reply;
}

// What arrived on the socket until `wanted` is in it (or the deadline).
bool ReadUntil(int fd, std::string& got, const std::string& wanted)
{
    // Each round of WaitFor takes what has arrived and searches all of it again. Text is appended
    // to what the caller already has, so a match split across two reads is found, and so is one
    // that came with an earlier call.
    return WaitFor([&] {
        pollfd ready {fd, POLLIN, 0};
        char buffer[4096];
        // A poll timeout of zero keeps the round from blocking, so that WaitFor's deadline holds.
        while (::poll(&ready, 1, 0) == 1) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
            // A closed socket stays readable, so without this break the loop would never end.
            if (n <= 0)
                break;
            got.append(buffer, static_cast<size_t>(n));
        }
        return got.find(wanted) != std::string::npos;
    });
}

// Returns the connected socket with the request sent and nothing read; the caller reads from it
// and closes it.
int OpenStream(int port, const std::string& path)
{
    const int fd = ConnectLoopback(port);
    const std::string request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: text/event-stream\r\n\r\n";
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    return fd;
}

TEST(HttpHandler, GetsTheWholeRequestAndAnswersWithFieldsOfItsOwn)
{
    const auto server = Serving();
    ASSERT_TRUE(server);
    // The handler runs while this thread waits in RawReply, so it is on another thread, and the
    // lock covers the copy of the request on both sides.
    std::mutex mutex;
    CheckedRequest seen;
    server->addPrefix("/cabinet/", [&](const CheckedRequest& request) {
        std::lock_guard lock(mutex);
        seen = request;
        // The null last member makes this an ordinary answer with a body instead of a stream. The
        // value of X-Bad holds a line break that would start a header of its own; the checks below
        // want the whole field left out, not just its second half.
        return HttpAnswer {200,
                           "text/html; charset=utf-8",
                           "board",
                           {{"Set-Cookie", "a=b; HttpOnly"}, {"Content-Language", "de"}, {"X-Bad", "a\r\nX-Evil: 1"}},
                           nullptr};
    });
    const std::string reply = RawReply(server->boundPort(),
                                       "GET /cabinet/Schrank%20%C3%9C1?span=6h HTTP/1.1\r\n"
                                       "Host: 127.0.0.1\r\nAccept-Language: en-GB,en;q=0.8\r\n"
                                       "Connection: close\r\n\r\n");
    EXPECT_NE(reply.find("\r\nSet-Cookie: a=b; HttpOnly\r\n"), std::string::npos) << reply;
    EXPECT_NE(reply.find("\r\nContent-Language: de\r\n"), std::string::npos) << reply;
    EXPECT_EQ(reply.find("X-Evil"), std::string::npos) << reply;
    EXPECT_EQ(reply.find("X-Bad"), std::string::npos) << reply;
    // "board" is five characters, so this also shows that nothing follows the body.
    EXPECT_EQ(reply.substr(reply.size() - 5), "board");
    std::lock_guard lock(mutex);
    EXPECT_EQ(seen.method, "GET");
    // The literal is in two parts because a hex escape takes every hex digit after it: "\x9C1"
    // would be read as one number too large for a char.
    EXPECT_EQ(seen.path,
              "/cabinet/Schrank \xC3\x9C"
              "1");
    EXPECT_EQ(seen.query, "span=6h");
    // The client sent Accept-Language, so finding it in lower case shows that names match without
    // regard to case.
    EXPECT_EQ(seen.header("accept-language").value_or(""), "en-GB,en;q=0.8");
    // A field that was not sent gives an empty optional, not an empty string.
    EXPECT_FALSE(seen.header("Cookie").has_value());
    EXPECT_EQ(seen.peer, "127.0.0.1");
    EXPECT_FALSE(seen.tls);
}

TEST(HttpHandler, EachPathReachesItsHandlerAndTheRestStaysAsItWas)
{
    const auto server = Serving();
    ASSERT_TRUE(server);
    const auto saying = [](std::string what) {
        return [what](const CheckedRequest&) { return HttpAnswer {200, "text/plain", what, {}, nullptr}; };
    };
    // The paths overlap on purpose. /api/cabinet/a fits both prefixes and must reach the longer
    // one, though the shorter was added first; /api/overview also fits /api/, but the exact path
    // wins. /api without its final slash fits none and gets 404.
    server->addPrefix("/api/", saying("api"));
    server->addPrefix("/api/cabinet/", saying("api-cabinet"));
    server->addHandler("/api/overview", saying("overview"));
    server->addPage("/probe", [](const std::string& query) { return http::PageReply {200, "text/plain", query}; });
    const struct {
        const char* target;
        int status;
        const char* body;
    } cases[] = {
        {"/api/x", 200, "api"},
        {"/api/cabinet/a", 200, "api-cabinet"},
        {"/api/overview", 200, "overview"},
        {"/api", 404, "nothing is served at this path\n"},
        {"/", 200, "<html>landing</html>\n"},
        {"/probe?target=a", 200, "target=a"},
        {"/cabinet/a", 404, "nothing is served at this path\n"},
    };
    for (const auto& c : cases) {
        const auto reply = HttpRequest(server->boundPort(), "GET", c.target);
        ASSERT_TRUE(reply) << c.target;
        EXPECT_EQ(reply->status, c.status) << c.target;
        EXPECT_EQ(reply->body, c.body) << c.target;
    }
    // Added while the server is already answering, this handler takes the place of the landing
    // page given to Listen.
    server->addHandler("/", saying("overview page"));
    EXPECT_EQ(HttpRequest(server->boundPort(), "GET", "/")->body, "overview page");
    EXPECT_NE(HttpRequest(server->boundPort(), "GET", "/metrics")->status, 404);
}

TEST(EventStreamFraming, EachLineOfTheDataIsAFieldOfItsOwn)
{
    // In the third case LF, CR LF and a lone CR each end a line, and CR LF counts once: a, b, c
    // and d give four data fields with no empty one between b and c. In the last, a name with a
    // line break is left out entirely, while empty data still gives one data field.
    const struct {
        const char* name;
        const char* data;
        const char* framed;
    } cases[] = {
        {"tick", "{\"a\":1}", "event: tick\ndata: {\"a\":1}\n\n"},
        {"", "x", "data: x\n\n"},
        {"m", "a\nb\r\nc\rd", "event: m\ndata: a\ndata: b\ndata: c\ndata: d\n\n"},
        {"bad\nname", "", "data: \n\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(http::SseEvent(c.name, c.data), c.framed) << c.data;
}

TEST(HttpHandler, AStreamCarriesWhatAnotherThreadSendsAndIsKeptAlive)
{
    http::HttpLimits limits;
    // A short interval brings the keep-alive comment within the time ReadUntil waits.
    limits.streamKeepAlive = std::chrono::milliseconds(200);
    const auto server = Serving(limits);
    ASSERT_TRUE(server);
    std::mutex mutex;
    std::vector<std::shared_ptr<EventStream>> streams;
    server->addHandler("/api/live", [&](const CheckedRequest&) {
        auto stream = std::make_shared<EventStream>();
        // This event is sent before the server has the stream, so the stream must hold it until
        // the header is written.
        stream->send(http::SseEvent("hello", "first"));
        std::lock_guard lock(mutex);
        streams.push_back(stream);
        return HttpAnswer {200, "text/event-stream; charset=utf-8", "", {{"Content-Language", "en"}}, stream};
    });
    const int fd = OpenStream(server->boundPort(), "/api/live");
    std::string got;
    ASSERT_TRUE(ReadUntil(fd, got, "data: first\n\n")) << got;
    EXPECT_EQ(got.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << got;
    EXPECT_NE(got.find("Content-Type: text/event-stream; charset=utf-8\r\n"), std::string::npos);
    EXPECT_NE(got.find("Content-Language: en\r\n"), std::string::npos);
    // The length of a stream is not known when its header goes out.
    EXPECT_EQ(got.find("Content-Length"), std::string::npos);
    std::shared_ptr<EventStream> stream;
    {
        // The block ends the lock before the sending starts; the copied pointer keeps the stream
        // usable after that.
        std::lock_guard lock(mutex);
        ASSERT_EQ(streams.size(), 1u);
        stream = streams.front();
    }
    std::thread([&] {
        for (int i = 0; i < 100; ++i)
            EXPECT_TRUE(stream->send(http::SseEvent("n", std::to_string(i))));
    }).join();
    EXPECT_TRUE(ReadUntil(fd, got, "data: 99\n\n")) << got.substr(0, 400);
    // The search text includes the space before the 0, so "data: 10" cannot match in its place.
    EXPECT_NE(got.find("data: 0\n\n"), std::string::npos);
    // Clearing drops any keep-alive that came before or between the events, so the next match must
    // be a new one.
    got.clear();
    EXPECT_TRUE(ReadUntil(fd, got, ":\n\n")) << "a keep-alive comment while nothing is sent";
    ::close(fd);
    // The server notices the closed socket in its own time, so this waits instead of checking
    // once.
    EXPECT_TRUE(WaitFor([&] { return !stream->open(); })) << "the client went: the sender is told";
    EXPECT_FALSE(stream->send("data: late\n\n"));
}

TEST(HttpHandler, AStreamThatEndsIsWrittenOutAndClosed)
{
    const auto server = Serving();
    ASSERT_TRUE(server);
    server->addHandler("/s", [&](const CheckedRequest&) {
        auto stream = std::make_shared<EventStream>();
        stream->send(http::SseEvent("", "only"));
        // The stream has ended before the server gets it, yet the event already in it must still
        // be written before the connection closes.
        stream->end();
        return HttpAnswer {200, "text/event-stream", "", {}, stream};
    });
    // There is no "Connection: close" here: RawReply returns only because the end of the stream
    // closes the connection.
    const std::string reply = RawReply(server->boundPort(), "GET /s HTTP/1.1\r\nHost: x\r\n\r\n");
    // The event is 12 characters long, so nothing, such as a closing chunk, may follow it.
    EXPECT_EQ(reply.substr(reply.size() - 12), "data: only\n\n") << reply;
    // The same handler answers HEAD, but its event must not be sent.
    const std::string head = RawReply(server->boundPort(), "HEAD /s HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(head.find("data:"), std::string::npos) << head;
}

// A client that takes nothing must not make the server hold its events
// without end: past the backlog's bound it is dropped and the sender told.
TEST(HttpHandler, AStreamWhoseClientDoesNotReadIsDropped)
{
    http::HttpLimits limits;
    limits.streamBacklogBytes = 64 * 1024;
    const auto server = Serving(limits);
    ASSERT_TRUE(server);
    std::shared_ptr<EventStream> stream;
    std::mutex mutex;
    server->addHandler("/s", [&](const CheckedRequest&) {
        std::lock_guard lock(mutex);
        stream = server->newStream();
        return HttpAnswer {200, "text/event-stream", "", {}, stream};
    });
    const int fd = ConnectLoopback(server->boundPort());
    // A small receive buffer leaves less room on the client's side, so unread events pile up at
    // the server sooner.
    const int small = 4096;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    const std::string request = "GET /s HTTP/1.1\r\nHost: x\r\n\r\n";
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    // The stream is null until the handler has run, and the loop below uses it without a check.
    ASSERT_TRUE(WaitFor([&] {
        std::lock_guard lock(mutex);
        return stream != nullptr;
    }));
    const std::string event = http::SseEvent("tick", std::string(1000, 'x'));
    // The system's buffers take some megabytes first.
    std::size_t sent = 0;
    // One event is 1020 bytes with its framing, so the cap of 64 MiB allows about 65,800 sends. It
    // makes a server that never drops the client fail the test instead of looping forever.
    while (sent < 64u * 1024 * 1024 && stream->send(event))
        sent += event.size();
    EXPECT_FALSE(stream->open()) << "still open after " << sent << " bytes unread";
    EXPECT_LT(sent, 64u * 1024 * 1024);
    ::close(fd);
}

// Streams count among the connections: at the limit with every slot a
// stream, a new client is refused rather than a stream closed.
TEST(HttpHandler, StreamsCountAmongTheConnections)
{
    http::HttpLimits limits;
    // Every client here comes from the same loopback address, so both limits are 2: a lower one
    // per address would refuse the second stream already.
    limits.maxConnections = 2;
    limits.perAddress = 2;
    const auto server = Serving(limits);
    ASSERT_TRUE(server);
    server->addHandler("/s", [](const CheckedRequest&) {
        auto stream = std::make_shared<EventStream>();
        stream->send(http::SseEvent("", "open"));
        return HttpAnswer {200, "text/event-stream", "", {}, stream};
    });
    std::vector<int> fds;
    for (int i = 0; i < 2; ++i) {
        fds.push_back(OpenStream(server->boundPort(), "/s"));
        std::string got;
        // Seeing the first event proves that the stream holds its slot before the next client
        // connects.
        ASSERT_TRUE(ReadUntil(fds.back(), got, "data: open\n\n"));
    }
    const auto refused = HttpRequest(server->boundPort(), "GET", "/metrics");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 503);
    for (const int fd : fds) {
        pollfd ready {fd, POLLIN, 0};
        // poll gives 0 when there is neither data nor a close; a stream closed to make room would
        // be readable and give 1.
        EXPECT_EQ(::poll(&ready, 1, 0), 0) << "the stream is still open and quiet";
        ::close(fd);
    }
    // The slots come free only once the server has noticed the closed sockets, so early tries may
    // still be refused.
    EXPECT_TRUE(WaitFor([&] {
        const auto reply = HttpRequest(server->boundPort(), "GET", "/metrics");
        return reply && reply->status == 200;
    }));
}

}  // namespace
}  // namespace rmk40::test
