// POSTs with bodies, answers given later and TLS on the metrics server:
// the body arrives whole however it is sent, past its bound or without a
// length it is refused unread; a later answer is waited for without holding
// other clients, and bounded; with a certificate the server speaks TLS to a
// real client (curl) and nothing in the clear.

#include "http/LaterAnswer.h"
#include "http/MetricsServer.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/LocalHttp.h"
#include "tests/support/RealPeer.h"
#include "tests/support/TestCertificate.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitFor.h"

#include <openssl/ssl.h>
#include <prometheus/registry.h>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <variant>

namespace rmk40::test {
namespace {

using http::CheckedRequest;
using http::HttpAnswer;
using http::LaterAnswer;
using http::MetricsServer;

// Starts a real server on loopback, registers handlers on it, then talks to it from outside: over
// raw sockets through Exchange, or with curl for TLS. Exchange returns the status codes in the
// order they arrived, so one list shows both how a request was answered and whether the connection
// went on to the next one. Handlers record what they saw in locals captured by reference, guarded
// by a mutex or atomic because the server may call them on another thread than the test's.
std::unique_ptr<MetricsServer> Serving(const http::HttpLimits& limits, ssl_ctx_st* tls = nullptr)
{
    // Port 0 lets the kernel pick a free port, so tests running side by side don't collide;
    // boundPort() tells which one it was.
    auto listening
        = MetricsServer::Listen("127.0.0.1:0", "landing\n", std::make_shared<prometheus::Registry>(), limits, tls);
    // The reason for a failed Listen is dropped here; callers stop at ASSERT_TRUE on the null
    // pointer.
    if (!std::holds_alternative<std::unique_ptr<MetricsServer>>(listening))
        return nullptr;
    return std::move(std::get<std::unique_ptr<MetricsServer>>(listening));
}

http::HttpLimits BodiesUpTo(std::size_t bytes)
{
    http::HttpLimits limits;
    // Only the body bound departs from the defaults. With the defaults a POST gets 405, as a test
    // below shows.
    limits.bodyBytes = bytes;
    return limits;
}

// The replies' status codes on one connection, sent in pieces, read until
// the server closes.
struct Replies {
    std::vector<int> statuses;
    std::string text;
};
// Sends the pieces, closes only the sending side so that replies can still come back, and reads
// until the server closes or the connection fails. A server that kept the connection open after
// that half-close would hang the test here.
Replies Exchange(int port, const std::vector<std::string>& pieces)
{
    const int fd = ConnectLoopback(port);
    // A server that refuses early may close before the last piece is sent; MSG_NOSIGNAL makes that
    // a failed send, which is ignored, instead of a SIGPIPE that ends the test program.
    for (const std::string& piece : pieces) {
        ::send(fd, piece.data(), piece.size(), MSG_NOSIGNAL);
        // Makes it likelier that pieces arrive apart, without guaranteeing it; the expected
        // replies are the same either way.
        std::this_thread::yield();
    }
    ::shutdown(fd, SHUT_WR);
    Replies replies;
    char buffer[4096];
    for (ssize_t got; (got = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
        replies.text.append(buffer, static_cast<size_t>(got));
    ::close(fd);
    // "HTTP/1.1 " is 9 characters, so in "HTTP/1.1 413 ..." the code is the 3 characters from at +
    // 9. Bodies are searched too, so no handler here may answer with that text.
    for (std::size_t at = 0; (at = replies.text.find("HTTP/1.1 ", at)) != std::string::npos; at += 9)
        replies.statuses.push_back(std::stoi(replies.text.substr(at + 9, 3)));
    return replies;
}

TEST(HttpPost, TheBodyArrivesWholeAndWhatTheServerWillNotTakeIsRefusedUnread)
{
    const auto server = Serving(BodiesUpTo(64));
    ASSERT_TRUE(server);
    std::mutex mutex;
    std::vector<std::string> bodies;
    server->addPostHandler("/echo", [&](const CheckedRequest& request) {
        std::lock_guard lock(mutex);
        bodies.push_back(request.body);
        return HttpAnswer {200, "text/plain", "got " + request.body, {}, nullptr};
    });
    server->addHandler("/page", [](const CheckedRequest&) {
        return HttpAnswer {200, "text/plain", "page", {}, nullptr};
    });
    // Ends without the blank line, so that each case adds its own framing header and closes the
    // header itself.
    const std::string post = "POST /echo HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    // Follows the request under test on the same connection. A second status of 200 proves the
    // server consumed exactly the body before it: one byte more or less would spoil this request
    // line.
    const std::string next = "GET /page HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    const std::string full(64, 'x');
    const struct {
        const char* what;
        std::vector<std::string> pieces;
        // A single status means the connection ended with the refusal and the GET behind it was
        // not answered. The POST to an unknown path differs: {404, 200} shows its 3 body bytes
        // skipped and the connection kept.
        std::vector<int> statuses;
        std::vector<std::string> bodies;  // as the handler saw them
    } cases[] = {
        {"a body with its header", {post + "Content-Length: 3\r\n\r\na=1" + next}, {200, 200}, {"a=1"}},
        {"a body after its header", {post + "Content-Length: 7\r\n\r\n", "a=", "1&b=2", next}, {200, 200}, {"a=1&b=2"}},
        {"a body at the bound", {post + "Content-Length: 64\r\n\r\n" + full + next}, {200, 200}, {full}},
        {"a body past the bound", {post + "Content-Length: 65\r\n\r\n" + full + "x" + next}, {413}, {}},
        {"a length past any number", {post + "Content-Length: 99999999999999999999999\r\n\r\n" + next}, {400}, {}},
        {"a POST without a length", {post + "\r\n" + next}, {411}, {}},
        {"a chunked POST", {post + "Transfer-Encoding: chunked\r\n\r\n3\r\na=1\r\n0\r\n\r\n" + next}, {400}, {}},
        {"a POST where only GET is served",
         {"POST /page HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 3\r\n\r\na=1" + next},
         {405},
         {}},
        {"a POST to /metrics", {"POST /metrics HTTP/1.1\r\nContent-Length: 3\r\n\r\na=1" + next}, {405}, {}},
        {"a POST to nothing", {"POST /none HTTP/1.1\r\nContent-Length: 3\r\n\r\na=1" + next}, {404, 200}, {}},
        {"a body on a GET still", {"GET /page HTTP/1.1\r\nContent-Length: 3\r\n\r\na=1" + next}, {413}, {}},
    };
    for (const auto& c : cases) {
        {
            // The lock must be released before Exchange: the handler takes the same mutex, and
            // holding it here would leave Exchange waiting for a reply that cannot come.
            std::lock_guard lock(mutex);
            bodies.clear();
        }
        const Replies replies = Exchange(server->boundPort(), c.pieces);
        EXPECT_EQ(replies.statuses, c.statuses) << c.what << "\n" << replies.text;
        std::lock_guard lock(mutex);
        // For refused requests the expected list is empty, which proves the handler was not called
        // at all, not merely that its answer was replaced.
        EXPECT_EQ(bodies, c.bodies) << c.what;
    }
}

TEST(HttpPost, WithoutBodiesInTheLimitsOnlyGetAndHeadAreServed)
{
    const auto server = Serving({});
    ASSERT_TRUE(server);
    std::atomic<int> called {0};
    server->addPostHandler("/echo", [&](const CheckedRequest&) {
        ++called;
        return HttpAnswer {200, "text/plain", "", {}, nullptr};
    });
    // The GET directly behind the 3 body bytes must stay unanswered, so the one expected status
    // also shows that the connection ends with the 405.
    const Replies replies
        = Exchange(server->boundPort(), {"POST /echo HTTP/1.1\r\nContent-Length: 3\r\n\r\na=1GET / HTTP/1.1\r\n\r\n"});
    EXPECT_EQ(replies.statuses, std::vector<int>({405}));
    // Registering a POST handler does not by itself open the path to POST; the limits decide.
    EXPECT_EQ(called, 0);
}

TEST(HttpPost, AnAnswerGivenLaterFromAnotherThreadIsWrittenAndTheConnectionGoesOn)
{
    http::HttpLimits limits = BodiesUpTo(64);
    // Serves both halves of the test: long enough for the giver thread to answer in time, short
    // enough to wait out in full for the 504.
    limits.laterTimeout = std::chrono::milliseconds(1500);
    const auto server = Serving(limits);
    ASSERT_TRUE(server);
    std::mutex mutex;
    // Handed from the handler to the giver thread, and null until the handler has run.
    std::shared_ptr<LaterAnswer> pending;
    server->addPostHandler("/later", [&](const CheckedRequest&) {
        auto later = std::make_shared<LaterAnswer>();
        std::lock_guard lock(mutex);
        pending = later;
        // Only the later field is set; the status, headers and body the client sees come from the
        // answer passed to give().
        HttpAnswer answer;
        answer.later = later;
        return answer;
    });
    server->addHandler("/page", [](const CheckedRequest&) {
        return HttpAnswer {200, "text/plain", "page", {}, nullptr};
    });
    // Has to run beside the main thread, which blocks in Exchange until the later answer is
    // written.
    std::thread giver([&] {
        // Another client is served while the first one waits.
        const bool waiting = WaitFor([&] {
            std::lock_guard lock(mutex);
            return pending != nullptr;
        });
        // Done without the mutex and before give(), so the first client is certainly still waiting
        // for its answer when this one is served.
        const bool served
            = Exchange(server->boundPort(), {"GET /page HTTP/1.1\r\n\r\n"}).statuses == std::vector<int>({200});
        std::lock_guard lock(mutex);
        // If the handler never ran, pending is null and must not be used. Otherwise the outcome
        // travels in the status: 202 if the other client was served, 500 if not, so the main
        // thread's check covers both.
        if (waiting)
            pending->give(HttpAnswer {served ? 202 : 500, "text/plain", "done", {{"Set-Cookie", "s=1"}}, nullptr});
    });
    // Both requests go out at once, so the expected {202, 200} also shows that the second reply is
    // held back until the later answer is written.
    const Replies replies = Exchange(server->boundPort(),
                                     {"POST /later HTTP/1.1\r\nContent-Length: 0\r\n\r\n"
                                      "GET /page HTTP/1.1\r\nConnection: close\r\n\r\n"});
    // Joined before any check, since destroying a running std::thread ends the program and the
    // thread uses this test's locals.
    giver.join();
    EXPECT_EQ(replies.statuses, std::vector<int>({202, 200})) << replies.text;
    EXPECT_NE(replies.text.find("Set-Cookie: s=1\r\n"), std::string::npos);

    // One never given is answered 504 once the limit passes.
    {
        std::lock_guard lock(mutex);
        pending.reset();
    }
    // The handler stores a fresh LaterAnswer that nobody gives, so this call lasts about the 1.5
    // seconds of laterTimeout.
    const Replies timedOut = Exchange(server->boundPort(), {"POST /later HTTP/1.1\r\nContent-Length: 0\r\n\r\n"});
    EXPECT_EQ(timedOut.statuses, std::vector<int>({504}));
}

TEST(HttpPost, RunAtRunsTheTaskOnTheServersThreadWhenItsTimeComes)
{
    const auto server = Serving({});
    ASSERT_TRUE(server);
    std::atomic<bool> ran {false};
    // The steady clock cannot be set back or forward, so a change of system time cannot make the
    // task look early.
    const auto at = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    std::atomic<bool> early {false};
    server->runAt(at, [&] {
        // Stored before ran: once the test sees ran as true, early already holds its final value.
        early = std::chrono::steady_clock::now() < at;
        ran = true;
    });
    EXPECT_TRUE(WaitFor([&] { return ran.load(); }));
    EXPECT_FALSE(early);
}

TEST(HttpPost, WithACertificateTheServerSpeaksTlsAndNothingInTheClear)
{
    RMK40_REQUIRE_PEER(::access("/usr/bin/curl", X_OK) == 0, "/usr/bin/curl");
    RMK40_REQUIRE_PEER(::access("/usr/bin/openssl", X_OK) == 0, "/usr/bin/openssl");
    const TestCertificate files;
    ASSERT_TRUE(files.made);
    SSL_CTX* context = ::SSL_CTX_new(::TLS_server_method());
    // OpenSSL returns 1 for success here, and the key is loaded after the certificate so that it
    // is checked against it.
    ASSERT_EQ(::SSL_CTX_use_certificate_chain_file(context, files.certificate.c_str()), 1);
    ASSERT_EQ(::SSL_CTX_use_PrivateKey_file(context, files.key.c_str(), SSL_FILETYPE_PEM), 1);
    const auto server = Serving(BodiesUpTo(64), context);
    ::SSL_CTX_free(context);  // the server holds its own reference
    ASSERT_TRUE(server);
    std::atomic<bool> tls {false};
    server->addPostHandler("/echo", [&](const CheckedRequest& request) {
        tls = request.tls;
        return HttpAnswer {200, "text/plain", "got " + request.body, {}, nullptr};
    });
    // curl checks the certificate against the host in the URL, so the test certificate has to be
    // valid for 127.0.0.1.
    const std::string url = "https://127.0.0.1:" + std::to_string(server->boundPort());
    // With --data curl sends a POST, here with a 7-byte body, well within the bound of 64.
    const ProgramRun posted = RunProgram({"/usr/bin/curl", "-sS", "--max-time", "30", "--cacert", files.certificate,
                                          "--data", "a=1&b=2", url + "/echo"});
    EXPECT_EQ(posted.status, 0) << posted.errors;
    EXPECT_EQ(posted.output, "got a=1&b=2");
    EXPECT_TRUE(tls);
    // The same again on one kept connection, and /metrics through TLS too.
    const ProgramRun twice = RunProgram(
        {"/usr/bin/curl", "-sS", "--max-time", "30", "--cacert", files.certificate, url + "/metrics", url + "/"});
    EXPECT_EQ(twice.status, 0) << twice.errors;
    // The landing page is the second URL, so finding it shows that the server went on after
    // /metrics.
    EXPECT_NE(twice.output.find("landing"), std::string::npos);
    // A client in the clear gets no HTTP answer.
    const Replies plain = Exchange(server->boundPort(), {"GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"});
    // Bytes such as a TLS alert may still come back; what must be absent is an HTTP status line.
    EXPECT_TRUE(plain.statuses.empty()) << plain.text;
}

}  // namespace
}  // namespace rmk40::test
