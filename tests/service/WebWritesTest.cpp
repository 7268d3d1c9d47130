// rmk40d's web logins and writes against a simulated cabinet: a wrong
// password is answered as late as on the NUT side, a good one gives a
// session cookie that scripts and other sites never see, and a write
// reaches the device only with a session, its token and the right; what is
// refused leaves the simulator as it was.

#include "service/LoginDelays.h"
#include "service/PasswordHash.h"

#include "tests/support/ChildProgram.h"
#include "tests/support/LocalHttp.h"
#include "tests/support/RealPeer.h"
#include "tests/support/ServedDaemon.h"
#include "tests/support/SimulatedCabinet.h"
#include "tests/support/TestCertificate.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <regex>

#include <unistd.h>

namespace rmk40::test {
namespace {

using Clock = std::chrono::steady_clock;

// Runs the daemon and a simulated cabinet as real programs and talks to the daemon over HTTP as a
// browser would. A login yields a cookie, the cookie yields the session's CSRF token, and both go
// back with each write; whether a write arrived is read from the simulator's dump and the daemon's
// log. The fixture waits until the cabinet is reported up before a test begins. The TLS test sets
// up its own pair with another configuration and sends its requests through curl, which keeps the
// cookies between them.
std::string Field(const HttpResponse& response, const std::string& name)
{
    std::smatch match;
    // Header names are matched without regard to case, as HTTP has it, and only at the start of a
    // line. The name goes into the pattern as it is, so it must hold no regex characters. A
    // missing field and an empty one both give "".
    const std::regex field("(^|\r\n)" + name + ": ([^\r]*)\r\n", std::regex::icase);
    return std::regex_search(response.headers, match, field) ? match[2].str() : "";
}

class WebWrites : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT in here skips the test's body, but TearDown() still runs.
        ASSERT_TRUE(simulator.start());
        // Both users have the same password and differ only in their rights: board may set and run
        // everything, reader nothing.
        const std::string hash = service::HashPassword("secret").value();
        daemon.WriteConfig(ServedDaemon::CabinetTable("cab1", simulator.link().string(), "Nord")
                           + ServedDaemon::UserTable("board", hash, "actions = [\"SET\"]\ninstcmds = [\"all\"]\n")
                           + ServedDaemon::UserTable("reader", hash, ""));
        ASSERT_TRUE(daemon.Launch());
        // A started daemon has not yet heard from its cabinet, and a write to a silent cabinet is
        // refused. The line breaks around the metric make sure the whole line matches, value
        // included.
        ASSERT_TRUE(WaitFor([&] {
            const auto probe = HttpRequest(daemon.httpPort, "GET", "/probe?target=cab1");
            return probe && probe->body.find("\nrmk40_up 1\n") != std::string::npos;
        })) << daemon.Log();
    }
    void TearDown() override
    {
        // The daemon goes first, so it does not see its cabinet vanish while still running.
        daemon.Stop();
        simulator.stop();
    }

    std::optional<HttpResponse> post(const std::string& path, const std::string& body, const std::string& cookie = "")
    {
        // The extra header brings its own line end; without a cookie no such header is sent at
        // all.
        return HttpRequest(daemon.httpPort, "POST", path, body, "application/x-www-form-urlencoded",
                           cookie.empty() ? "" : "Cookie: " + cookie + "\r\n");
    }
    // The session's cookie ("rmk40_session=...") and its CSRF token.
    std::pair<std::string, std::string> login(const std::string& user)
    {
        // The user's name goes into the form unescaped, so it must be plain letters or digits.
        const auto reply = post("/login", "user=" + user + "&password=secret&next=%2Fcabinet%2Fcab1");
        // Failure shows as two empty strings, which the callers have to check for.
        if (!reply || reply->status != 303)
            return {};
        const std::string cookie = Field(*reply, "Set-Cookie");
        // Only the part before the first ';' goes back to the server; Path, Max-Age and the rest
        // are meant for the browser.
        const std::string pair = cookie.substr(0, cookie.find(';'));
        const auto session = HttpRequest(daemon.httpPort, "GET", "/api/session", "", "", "Cookie: " + pair + "\r\n");
        std::smatch token;
        if (!session || !std::regex_search(session->body, token, std::regex("\"csrf\":\"([0-9a-f]+)\"")))
            return {};
        return {pair, token[1].str()};
    }

    // The order matters: the simulator's folder lies within the daemon's, so the daemon has to be
    // constructed first.
    ServedDaemon daemon {RMK40D_PROGRAM};
    SimulatedCabinet simulator {RMK40SIM_PROGRAM, daemon.Folder() / "sim"};
};

TEST_F(WebWrites, AWrongPasswordIsAnsweredLateAndAGoodOneGivesAHiddenStrictCookie)
{
    const Clock::time_point asked = Clock::now();
    const auto wrong = post("/login", "user=board&password=guess");
    ASSERT_TRUE(wrong);
    EXPECT_EQ(wrong->status, 401);
    // A lower bound only, since the time measured includes the request itself. Once this answer is
    // here the delay has passed, so the next login from the same address can go through.
    EXPECT_GE(Clock::now() - asked, service::LoginDelays::kFirst);
    EXPECT_TRUE(Field(*wrong, "Set-Cookie").empty());
    EXPECT_NE(wrong->body.find("Benutzer oder Passwort falsch."), std::string::npos);

    const auto good = post("/login", "user=board&password=secret&next=%2Fcabinet%2Fcab1");
    ASSERT_TRUE(good);
    EXPECT_EQ(good->status, 303);
    EXPECT_EQ(Field(*good, "Location"), "/cabinet/cab1");
    // The whole field has to match, so a Secure attribute would fail here: over plain HTTP a
    // browser would not send such a cookie back.
    EXPECT_TRUE(std::regex_match(Field(*good, "Set-Cookie"),
                                 std::regex("rmk40_session=[0-9a-f]{64}; Path=/; Max-Age=[0-9]+; HttpOnly; "
                                            "SameSite=Strict")))
        << Field(*good, "Set-Cookie");
    // Never on to another site.
    const auto away = post("/login", "user=board&password=secret&next=%2F%2Fexample.org%2F");
    ASSERT_TRUE(away);
    // The path asked for decodes to one with two leading slashes, which a browser reads as the
    // name of another host. The login itself succeeds, but leads to the start page.
    EXPECT_EQ(Field(*away, "Location"), "/");
    EXPECT_NE(daemon.Log().find("web client 127.0.0.1: wrong user name or password for 'board'"), std::string::npos);
}

TEST_F(WebWrites, AWriteReachesTheDeviceOnlyWithSessionTokenAndRight)
{
    const auto [boardCookie, boardToken] = login("board");
    const auto [readerCookie, readerToken] = login("reader");
    ASSERT_FALSE(boardCookie.empty());
    ASSERT_FALSE(readerCookie.empty());
    const std::string before = simulator.dumped("threshold.2404");
    // If the device already held the value written below, finding it there afterwards would prove
    // nothing.
    ASSERT_NE(before, "113");
    const std::string write = "cabinet=cab1&variable=ambient.temperature.high&value=45";
    // Each row spoils one thing and leaves the rest right. Without a known session the answer is
    // 401, even with a valid token; with one, a missing or foreign token or a missing right gives
    // 403. The reader sends its own cookie and token, so only the right is lacking there.
    const struct {
        const char* what;
        std::string body, cookie;
        int status;
    } refused[] = {
        {"no session", write + "&csrf=" + boardToken, "", 401},
        {"no token", write, boardCookie, 403},
        {"another session's token", write + "&csrf=" + readerToken, boardCookie, 403},
        {"no right", write + "&csrf=" + readerToken, readerCookie, 403},
        {"no step of the scale", "cabinet=cab1&variable=ambient.temperature.high&value=47&csrf=" + boardToken,
         boardCookie, 400},
        {"a forged session", write + "&csrf=" + boardToken, "rmk40_session=" + std::string(64, 'a'), 401},
    };
    for (const auto& c : refused) {
        const auto reply = post("/api/write", c.body, c.cookie);
        ASSERT_TRUE(reply) << c.what;
        EXPECT_EQ(reply->status, c.status) << c.what << ": " << reply->body;
    }
    // Answered once the device took it, and there now.
    const auto made = post("/api/write", write + "&csrf=" + boardToken, boardCookie);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->status, 200) << made->body;
    // Read without waiting: the reply comes only after the device took the write.
    EXPECT_EQ(simulator.dumped("threshold.2404"), "113");
    // None of the refused ones was made in the meantime either: the device
    // saw one write, the last one.
    EXPECT_NE(daemon.Log().find("board@127.0.0.1 sets ambient.temperature.high to \"45\" from the web board"),
              std::string::npos);
    EXPECT_EQ(daemon.Log().find("reader@127.0.0.1 sets"), std::string::npos);

    // After logout the cookie is worth nothing.
    const auto out = post("/logout", "csrf=" + boardToken, boardCookie);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->status, 303);
    // The same cookie and token that gave 200 before. The client sends them regardless of what the
    // logout reply said, so it is the server that has ended the session.
    const auto after = post("/api/write", write + "&csrf=" + boardToken, boardCookie);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->status, 401);
}

// With a certificate the board is https only, its cookie Secure; with
// require_login nothing of the board is read without a session, while
// Prometheus' paths stay open. curl is the browser here.
TEST(WebTls, UnderTlsTheCookieIsSecureAndRequireLoginGuardsTheBoardButNotPrometheus)
{
    RMK40_REQUIRE_PEER(::access("/usr/bin/curl", X_OK) == 0, "/usr/bin/curl");
    RMK40_REQUIRE_PEER(::access("/usr/bin/openssl", X_OK) == 0, "/usr/bin/openssl");
    // Declared before the daemon and so destroyed after it, as the daemon's configuration names
    // these files.
    const TestCertificate files;
    ASSERT_TRUE(files.made);
    ServedDaemon daemon {RMK40D_PROGRAM};
    SimulatedCabinet simulator {RMK40SIM_PROGRAM, daemon.Folder() / "sim"};
    ASSERT_TRUE(simulator.start());
    // The general settings stand before the tables, because in TOML a key after a table's header
    // belongs to that table.
    daemon.WriteConfig(
        "certificate = \"" + files.certificate + "\"\nkey = \"" + files.key + "\"\nrequire_login = true\n"
        + ServedDaemon::CabinetTable("cab1", simulator.link().string(), "Nord")
        + ServedDaemon::UserTable("board", service::HashPassword("secret").value(), "actions = [\"SET\"]\n"));
    ASSERT_TRUE(daemon.Launch());
    const std::string url = "https://127.0.0.1:" + std::to_string(daemon.httpPort);
    const std::string jar = (daemon.Folder() / "cookies").string();
    // The status, then the header fields, of one request.
    const auto curl = [&](std::vector<std::string> more) {
        // The body is thrown away, the header fields go to the output and the status code is added
        // after them, hence the ends_with checks. The jar is both read and written, so a cookie
        // from one call is sent with the next. Redirects are not followed, so a 303 is seen as
        // such.
        std::vector<std::string> line {
            "/usr/bin/curl", "-sS", "--max-time", "30", "--cacert",    files.certificate, "-b", jar, "-c", jar, "-o",
            "/dev/null",     "-D",  "-",          "-w", "%{http_code}"};
        line.insert(line.end(), more.begin(), more.end());
        return RunProgram(line);
    };
    // This path answers without a session, so it can show that the daemon is ready although a
    // login is required.
    ASSERT_TRUE(WaitFor([&] { return curl({url + "/metrics"}).output.find("200") != std::string::npos; }))
        << daemon.Log();
    const ProgramRun board = curl({url + "/cabinet/cab1"});
    // A page sends the visitor to the login with the way back attached, while the API answers with
    // a bare 401.
    EXPECT_TRUE(board.output.ends_with("303")) << board.output;
    EXPECT_NE(board.output.find("Location: /login?next=/cabinet/cab1"), std::string::npos) << board.output;
    EXPECT_TRUE(curl({url + "/api/overview"}).output.ends_with("401"));
    EXPECT_TRUE(curl({url + "/probe?target=cab1"}).output.ends_with("200"));
    EXPECT_TRUE(curl({url + "/login"}).output.ends_with("200"));

    // With --data curl sends a POST as an ordinary form.
    const ProgramRun login = curl({"--data", "user=board&password=secret&next=%2Fcabinet%2Fcab1", url + "/login"});
    EXPECT_TRUE(login.output.ends_with("303")) << login.output << login.errors;
    EXPECT_TRUE(std::regex_search(login.output,
                                  std::regex("Set-Cookie: rmk40_session=[0-9a-f]{64}; Path=/; "
                                             "Max-Age=[0-9]+; HttpOnly; SameSite=Strict; Secure\r\n")))
        << login.output;
    // The page that led to the login before now opens, as the jar holds the session's cookie.
    EXPECT_TRUE(curl({url + "/cabinet/cab1"}).output.ends_with("200"));
    // Nothing in the clear.
    EXPECT_FALSE(HttpRequest(daemon.httpPort, "GET", "/metrics").has_value());
    daemon.Stop();
    simulator.stop();
}

}  // namespace
}  // namespace rmk40::test
