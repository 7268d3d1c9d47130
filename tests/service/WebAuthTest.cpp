// The web board's logins, sessions and writes, as units.
#include "FakeDirectory.h"

#include "service/web/LoginRule.h"
#include "service/web/SessionCookie.h"
#include "service/web/WebSessions.h"
#include "service/web/WebWrite.h"

#include "service/PasswordCheck.h"
#include "service/PasswordHash.h"

#include <gtest/gtest.h>

#include <set>

namespace rmk40::web {
namespace {

using namespace service;
using namespace std::chrono_literals;
using Clock = WebSessions::Clock;

// Checks the pieces of a web login and a web write one by one, with no server or device running:
// the sessions and their tokens, the cookie that carries a session's id, the rule for logins
// without TLS, the password check, and the step that turns a form into a cabinet write or a
// refusal. The session tests pass in the time themselves, so expiry needs no waiting. The write
// tests take their cabinet from a fake directory, and the user's rights, the cabinet's report and
// the form together decide the outcome.
TEST(WebSessionsTest, SessionsAreFoundByTheirIdUntilTheyExpireOrCloseAndIdsAreFresh)
{
    // Room for 16 sessions keeps the bound out of this test: the two opened here can end by time
    // or by close() alone.
    WebSessions sessions(60s, 16);
    const Clock::time_point now = Clock::now();
    const WebSession board = sessions.open("board", now).value();
    const WebSession other = sessions.open("board", now).value();
    EXPECT_EQ(board.id.size(), 64u);
    EXPECT_NE(board.id, other.id);
    EXPECT_NE(board.csrfToken, other.csrfToken);
    EXPECT_NE(board.id, board.csrfToken);

    // One second before the 60 s are over the session still stands; the last check below shows
    // that at exactly 60 s it is gone.
    EXPECT_EQ(sessions.find(board.id, now + 59s).value().user, "board");
    EXPECT_FALSE(sessions.find(board.csrfToken, now));  // the token is no id
    // Same length with just the last digit changed: '0' becomes '1' and anything else becomes '0',
    // so the id surely differs. A lookup that compared less than the whole id would find it.
    EXPECT_FALSE(sessions.find(board.id.substr(0, 63) + (board.id.back() == '0' ? "1" : "0"), now));
    EXPECT_FALSE(sessions.find("", now));
    // Both sessions belong to the same user, and the time stays at now: the closed one is missing
    // because of close() and not its age, and the user's other session lives on.
    sessions.close(board.id);
    EXPECT_FALSE(sessions.find(board.id, now));
    EXPECT_TRUE(sessions.find(other.id, now));
    EXPECT_FALSE(sessions.find(other.id, now + 60s));
}

TEST(WebSessionsTest, AtTheBoundTheOldestSessionGivesWay)
{
    // An hour's lifetime rules out expiry within the few seconds used here, so what is missing
    // afterwards gave way to the bound of three.
    WebSessions sessions(3600s, 3);
    const Clock::time_point now = Clock::now();
    std::vector<WebSession> opened;
    // Opening them a second apart gives a definite order of age. u0, u1 and u2 fill the store, u3
    // displaces u0 and u4 displaces u1, which leaves u2 to u4. A full store still opens a session
    // instead of refusing it.
    for (int i = 0; i < 5; ++i)
        opened.push_back(sessions.open("u" + std::to_string(i), now + std::chrono::seconds(i)).value());
    EXPECT_FALSE(sessions.find(opened[0].id, now + 5s));
    EXPECT_FALSE(sessions.find(opened[1].id, now + 5s));
    for (int i = 2; i < 5; ++i)
        EXPECT_TRUE(sessions.find(opened[i].id, now + 5s)) << i;
}

TEST(WebSessionsTest, OnlyTheSessionsOwnTokenMatches)
{
    WebSessions sessions;
    const WebSession a = sessions.open("a").value();
    const WebSession b = sessions.open("b").value();
    EXPECT_TRUE(WebSessions::TokenMatches(a, a.csrfToken));
    // Near misses: another session's token, none at all, one digit short, one digit long, the
    // session's own id, and a text of the right length with the wrong digits.
    for (const std::string& wrong : {b.csrfToken, std::string(), a.csrfToken.substr(1), a.csrfToken + "0", a.id,
                                     std::string(a.csrfToken.size(), '0')})
        EXPECT_FALSE(WebSessions::TokenMatches(a, wrong)) << wrong;
}

TEST(SessionCookieTest, TheCookieIsHiddenFromScriptsAndOtherSitesAndSecureUnderTls)
{
    EXPECT_EQ(SessionCookie("abc", 3600s, false), "rmk40_session=abc; Path=/; Max-Age=3600; HttpOnly; SameSite=Strict");
    EXPECT_EQ(SessionCookie("abc", 60s, true),
              "rmk40_session=abc; Path=/; Max-Age=60; HttpOnly; SameSite=Strict; Secure");
    // Clearing repeats the name and the path, because a browser replaces a stored cookie only when
    // these agree; Max-Age=0 then makes it drop the cookie at once.
    EXPECT_EQ(ClearedSessionCookie(true), "rmk40_session=; Path=/; Max-Age=0; HttpOnly; SameSite=Strict; Secure");
}

TEST(SessionCookieTest, TheIdIsReadFromAmongOtherCookies)
{
    // The name has to match as a whole, so neither a longer beginning nor a longer end counts.
    // Blanks around the name and the value are dropped, and a name without '=' carries no id.
    const struct {
        const char* header;
        std::optional<std::string> id;
    } cases[] = {
        {"rmk40_session=abc", "abc"},
        {"theme=dark; rmk40_session=abc; lang=en", "abc"},
        {"theme=dark;rmk40_session = abc ", "abc"},
        {"xrmk40_session=abc; rmk40_sessionx=def", std::nullopt},
        {"", std::nullopt},
        {"rmk40_session", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SessionIdOf(c.header), c.id) << c.header;
}

TEST(LoginRuleTest, WithoutTlsOnlyLoopbackMayLogInUnlessPlainLoginsAreAllowed)
{
    // All of the IPv4 loopback network counts as local, also when written as an IPv4-mapped IPv6
    // address, and text that is no address is refused. The last two rows show that TLS or the
    // setting is enough by itself for a distant peer.
    const struct {
        const char* peer;
        bool tls, allowPlain, allowed;
    } cases[] = {
        {"127.0.0.1", false, false, true},    {"127.8.9.10", false, false, true},
        {"::1", false, false, true},          {"::ffff:127.0.0.1", false, false, true},
        {"192.0.2.7", false, false, false},   {"::ffff:192.0.2.7", false, false, false},
        {"2001:db8::1", false, false, false}, {"not an address", false, false, false},
        {"192.0.2.7", true, false, true},     {"192.0.2.7", false, true, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LoginAllowed({c.tls, c.allowPlain, false}, c.peer), c.allowed) << c.peer << " tls " << c.tls;
}

NutUser User(const std::string& name, bool maySet, std::vector<std::string> commands = {})
{
    // Hashed on the first call and kept, so all users made here share the password "secret".
    static const std::string hash = HashPassword("secret").value();
    // With the fourth field false a user may run just the commands listed; the users named "all"
    // below set it and need no list.
    return NutUser {name, hash, maySet, false, std::move(commands), UpsmonRole::None};
}

TEST(WebLoginTest, TheWebLoginSharesTheNutSidesUsersAndDelays)
{
    NutAccess access({User("board", true)});
    // Each call comes from the same address, and the delays go by address. That is why the good
    // login has to come first, and why the unknown user at the end tries from another one.
    const auto at = [&](const std::string& name, const std::string& password) {
        return CheckPassword(access, "192.0.2.7", "web client 192.0.2.7", name, password, false);
    };
    const PasswordCheck good = at("board", "secret");
    ASSERT_EQ(good.result, PasswordCheck::Result::Good);
    EXPECT_EQ(good.user->name, "board");
    const PasswordCheck wrong = at("board", "guess");
    EXPECT_EQ(wrong.result, PasswordCheck::Result::Wrong);
    EXPECT_EQ(wrong.replyDelay, LoginDelays::kFirst);
    // The address waits for its turn, whatever it tries next, and so does it
    // on the NUT side, which holds the same delays.
    const PasswordCheck next = at("board", "secret");
    // The password is right this time, yet the answer is Later: while the address has to wait, the
    // reply does not tell whether a password was good.
    EXPECT_EQ(next.result, PasswordCheck::Result::Later);
    EXPECT_EQ(access.delays().turn("192.0.2.7", false).when, LoginDelays::Turn::Later);
    // An unknown user fails as a wrong password does.
    EXPECT_EQ(CheckPassword(access, "192.0.2.8", "web", "nobody", "secret", false).result,
              PasswordCheck::Result::Wrong);
}

class WebWriteTest : public ::testing::Test {
protected:
    WebWriteTest() { directory.set("cab1", test::AnsweringReport(), "Nord"); }
    // Looks the cabinet up afresh on each call, so a test that sets "cab1" again gets the new
    // report. The cabinet must be in the directory, since the result is dereferenced unchecked.
    CabinetView cabinet() const { return *directory.find("cab1"); }
    test::FakeDirectory directory;
};

TEST_F(WebWriteTest, WritesAreMadeOnlyWithTheRightAndOnlyFromAllowedValues)
{
    // Three users with separate rights: one may set variables but run no command, one may run a
    // single command, one may do neither.
    const NutUser setter = User("setter", true);
    const NutUser fan = User("fan", false, {"rmk40.output.fan.force"});
    const NutUser reader = User("reader", false);
    const std::string longName(47, 'a');
    // A form names either a variable with a value or a command; half of one or both at once is
    // malformed. A threshold takes only values of its scale, so 45 passes and 47 does not. Whether
    // a command exists is settled before the right to it: the fan user gets 404 for an unknown
    // output, but 403 for a known command not on the list.
    const struct {
        const NutUser& user;
        WebWriteForm form;
        int refused;  // 0: made
        const char* reason;
    } cases[] = {
        {setter, {"ambient.temperature.high", "45", {}}, 0, ""},
        {setter, {"ambient.temperature.high", "47", {}}, 400, "invalid-value"},
        {setter, {"ambient.humidity.high", "95", {}}, 0, ""},
        {setter, {"ambient.humidity.high", "100", {}}, 400, "invalid-value"},
        {setter, {"rmk40.fan.temperature", "25", {}}, 0, ""},
        {setter,
         {"rmk40.digital3.name",
          "Rauchmelder S\xc3\xbc"
          "d",
          {}},
         0,
         ""},
        {setter, {"rmk40.digital3.name", "Rauch \xe2\x82\xac", {}}, 0, ""},                 // € is Windows-1252's
        {setter, {"rmk40.digital3.name", "Rauch \xe2\x9c\x93", {}}, 400, "invalid-value"},  // ✓ is not
        {setter, {"rmk40.digital3.name", std::string(46, 'a'), {}}, 0, ""},
        {setter, {"rmk40.digital3.name", longName, {}}, 400, "invalid-value"},
        {setter, {"rmk40.digital3.name", "a\nb", {}}, 400, "invalid-value"},
        {setter, {"ambient.temperature", "20", {}}, 403, "readonly"},
        {setter, {"no.such.variable", "1", {}}, 404, "unknown-variable"},
        {setter, {{}, {}, "rmk40.output.fan.force"}, 403, "forbidden"},
        {fan, {{}, {}, "rmk40.output.fan.force"}, 0, ""},
        {fan, {{}, {}, "rmk40.output.fan.auto"}, 403, "forbidden"},
        {fan, {"ambient.temperature.high", "45", {}}, 403, "forbidden"},
        {fan, {{}, {}, "rmk40.output.none.force"}, 404, "unknown-command"},
        {reader, {"ambient.temperature.high", "45", {}}, 403, "forbidden"},
        {reader, {"rmk40.digital3.name", "x", {}}, 403, "forbidden"},
        {setter, {"ambient.temperature.high", {}, {}}, 400, "malformed"},
        {setter, {"ambient.temperature.high", "45", "rmk40.output.fan.force"}, 400, "malformed"},
    };
    for (const auto& c : cases) {
        const auto write = WebWriteOf(c.user, cabinet(), c.form);
        const std::string what = c.user.name + " " + WebWriteText(c.form);
        if (c.refused == 0) {
            EXPECT_TRUE(std::holds_alternative<CabinetWrite>(write)) << what;
            continue;
        }
        // Must be an ASSERT: std::get below would throw if the write had been made after all.
        ASSERT_TRUE(std::holds_alternative<WebRefusal>(write)) << what;
        EXPECT_EQ(std::get<WebRefusal>(write).status, c.refused) << what;
        EXPECT_EQ(std::get<WebRefusal>(write).reason, c.reason) << what;
    }
}

TEST_F(WebWriteTest, TheWriteIsTheOneAskedFor)
{
    const NutUser all {"all", "", true, true, {}, UpsmonRole::None};
    const auto threshold = std::get<CabinetWrite>(WebWriteOf(all, cabinet(), {"ambient.temperature.high", "45", {}}));
    const auto& step = std::get<ThresholdWrite>(threshold.what);
    EXPECT_EQ(step.which, Threshold::TemperatureAlarm);
    // The write carries the position on the scale and not the degrees: 45 has index 2.
    EXPECT_EQ(step.index, 2);
    const auto name = std::get<CabinetWrite>(WebWriteOf(all, cabinet(), {"rmk40.digital3.name", "T\xc3\xbcr", {}}));
    EXPECT_EQ(std::get<NameWrite>(name.what).text, "T\xfcr");  // Windows-1252 for the device
    const auto output = std::get<CabinetWrite>(WebWriteOf(all, cabinet(), {{}, {}, "rmk40.output.security.auto"}));
    EXPECT_EQ(std::get<OutputWrite>(output.what).output, Output::SecurityAlarm);
    // The end of the command decides this flag: "auto" clears it, "force" would set it.
    EXPECT_FALSE(std::get<OutputWrite>(output.what).forced);
}

TEST_F(WebWriteTest, ACabinetThatDoesNotAnswerTakesNoWrite)
{
    // Replaces the fixture's report with a default one, which counts as not answering. User and
    // forms would pass otherwise, so the silence alone is what gets them refused.
    directory.set("cab1", std::make_shared<CabinetReport>(), "Nord");
    const NutUser all {"all", "", true, true, {}, UpsmonRole::None};
    for (const WebWriteForm& form :
         {WebWriteForm {"ambient.temperature.high", "45", {}}, WebWriteForm {{}, {}, "rmk40.output.fan.force"}}) {
        const auto write = WebWriteOf(all, cabinet(), form);
        ASSERT_TRUE(std::holds_alternative<WebRefusal>(write)) << WebWriteText(form);
        EXPECT_EQ(std::get<WebRefusal>(write).reason, "stale");
    }
}

}  // namespace
}  // namespace rmk40::web
