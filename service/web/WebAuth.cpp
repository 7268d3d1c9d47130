/*
 * Handles login, logout, the session query and device writes for the web board, and turns away
 * readers without a session where the policy asks for one. Requests find their session through
 * sessionOf, which ties the cookie's id to a user still in the configuration. A login becomes an
 * Attempt that check carries through waiting, refusal or success, while a write is queued for its
 * cabinet; both reply through a LaterAnswer, so the server's thread is not held up. serve must run
 * before the first login, because check sets its timers on the server stored there.
 */
#include "service/web/WebAuth.h"

#include "service/web/CabinetState.h"
#include "service/web/EmbeddedFiles.h"
#include "service/web/PageHeaders.h"
#include "service/web/PageLanguage.h"
#include "service/web/SessionCookie.h"
#include "service/web/WebWrite.h"

#include "service/Journal.h"
#include "service/NutDevices.h"
#include "service/NutWrites.h"
#include "service/PasswordCheck.h"

#include "http/LaterAnswer.h"
#include "http/UrlDecoding.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <set>

namespace rmk40::web {

using namespace service;

namespace {

using http::CheckedRequest;
using http::HttpAnswer;
using nlohmann::json;

constexpr const char* kHtml = "text/html; charset=utf-8";
constexpr const char* kJson = "application/json; charset=utf-8";

// The board's policy; and nothing of a login, a session or a write is kept
// in a cache.
HttpAnswer Answer(int status, const char* type, std::string body, http::HeaderFields more = {})
{
    // Added to the caller's fields before Guarded puts the fixed ones in front, so each answer
    // built here carries both.
    more.emplace_back("Cache-Control", "no-store");
    return HttpAnswer {status, type, std::move(body), Guarded(std::move(more)), nullptr};
}

HttpAnswer Json(int status, const json& body)
{
    return Answer(status, kJson, JsonText(body) + "\n");
}

HttpAnswer JsonRefusal(int status, const std::string& reason)
{
    return Json(status, {{"error", reason}});
}

std::string Field(const std::string& form, const std::string& name)
{
    // A missing field and an empty one look the same here. Where the difference matters, as in
    // write, QueryParameter is called directly.
    return http::QueryParameter(form, name).value_or("");
}

// Only a path of this server, never another site ("//host", "/\host"), and
// nothing that would need escaping where the page repeats it.
std::string SafeNext(const std::string& next)
{
    // The length test lets a bare "/" through without reading next[1]. "/board?a=1" is kept, while
    // "/board?a=1&b=2" holds an ampersand and falls back to "/".
    const bool local = !next.empty() && next[0] == '/' && (next.size() == 1 || (next[1] != '/' && next[1] != '\\'))
        && next.find_first_of("\"'<>&\r\n\\") == std::string::npos;
    return local ? next : "/";
}

bool FormBody(const CheckedRequest& request)
{
    const std::string type(request.header("Content-Type").value_or(""));
    // Only the start is compared, so a parameter such as "; charset=UTF-8" after the type is
    // accepted.
    return type.rfind("application/x-www-form-urlencoded", 0) == 0;
}

// A path for the query of the login page's address.
std::string Encoded(const std::string& path)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : path) {
        // isalnum needs a non-negative value, and the shift below must not carry a sign. Byte 0xC3
        // gives the digits 12 and 3, written as "%C3".
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~')
            out += c;
        else
            out += std::string {'%', kDigits[byte >> 4], kDigits[byte & 15]};
    }
    return out;
}

void Replace(std::string& text, const std::string& marker, const std::string& with)
{
    // Only the first occurrence is replaced, and a missing marker leaves the text as it was. The
    // markers used by LoginPage must therefore match login.html character for character.
    if (const auto at = text.find(marker); at != std::string::npos)
        text.replace(at, marker.size(), with);
}

// The login page in the request's language, saying `said` (one of the
// board's German texts, which its script translates), with the form leading
// on to `next`.
HttpAnswer LoginPage(int status, const CheckedRequest& request, const std::string& said, const std::string& next)
{
    const EmbeddedFile* page = FindEmbedded("login.html");
    if (!page)
        return Answer(500, kHtml, "");
    const std::string language = PageLanguage(request);
    std::string body(page->bytes);
    Replace(body, "lang=\"de\"", "lang=\"" + language + "\"");
    // The text goes in unescaped, both as attribute and as content, so callers may pass only fixed
    // texts, nothing from a request.
    Replace(body, "<!--said-->", said.empty() ? "" : "<span data-t=\"" + said + "\">" + said + "</span>");
    // The GET handler passes the query's value unchecked, so it is filtered here. A path that
    // login has already filtered passes through unchanged.
    Replace(body, "name=\"next\" value=\"/\"", "name=\"next\" value=\"" + SafeNext(next) + "\"");
    // The same address gives different pages depending on these two headers, which Vary declares.
    return Answer(status, kHtml, std::move(body),
                  {{"Content-Language", language}, {"Vary", "Accept-Language, Cookie"}});
}

constexpr const char* kWrong = "Benutzer oder Passwort falsch.";
constexpr const char* kTooMany = "Zu viele Anmeldeversuche von dieser Adresse; bitte später noch einmal.";
constexpr const char* kPlainRefused
    = "Anmelden geht nur über eine verschlüsselte Verbindung (https) oder an diesem Rechner selbst.";

}  // namespace

// What a login needs after its handler has returned. It is shared, so a timer waiting for the
// address's turn keeps it alive.
struct WebAuth::Attempt {
    std::shared_ptr<http::LaterAnswer> answer = std::make_shared<http::LaterAnswer>();
    http::CheckedRequest request;  // for the page's language
    std::string user, password, next;
};

WebAuth::WebAuth(const CabinetDirectory& cabinets, NutAccess& access, const WebLoginPolicy& policy,
                 std::chrono::seconds lifetime)
    : cabinets_(cabinets), access_(access), policy_(policy), sessions_(lifetime)
{
}

void WebAuth::serve(http::MetricsServer& server)
{
    // The handlers below capture this, so the object must outlive their use by the server, and the
    // server must outlive the timers that check sets.
    server_ = &server;
    server.addHandler("/login", [this](const CheckedRequest& request) {
        return LoginPage(200, request, "", http::QueryParameter(request.query, "next").value_or("/"));
    });
    server.addPostHandler("/login", [this](const CheckedRequest& request) { return login(request); });
    server.addPostHandler("/logout", [this](const CheckedRequest& request) { return logout(request); });
    server.addHandler("/api/session", [this](const CheckedRequest& request) { return session(request); });
    server.addPostHandler("/api/write", [this](const CheckedRequest& request) { return write(request); });
}

std::optional<WebSession> WebAuth::sessionOf(const CheckedRequest& request)
{
    const std::optional<std::string_view> cookie = request.header("Cookie");
    const std::optional<std::string> id = cookie ? SessionIdOf(*cookie) : std::nullopt;
    if (!id)
        return std::nullopt;
    // Held by value, so callers can still read the user and token after the session has been
    // closed in the store.
    std::optional<WebSession> session = sessions_.find(*id);
    // A user taken out of the configuration is logged out at once.
    if (session && !access_.user(session->user)) {
        sessions_.close(*id);
        return std::nullopt;
    }
    return session;
}

std::optional<HttpAnswer> WebAuth::readRefusal(const CheckedRequest& request)
{
    // The policy is asked first, so a board open to readers needs no session lookup here.
    if (!ReadingNeedsLogin(policy_) || sessionOf(request))
        return std::nullopt;
    // Prometheus' paths and the way to log in stay open: the login page
    // with its style, script and texts.
    static const std::set<std::string> open {"/metrics",        "/probe",       "/targets",         "/login",
                                             "/logout",         "/api/session", "/board/board.css", "/board/board.js",
                                             "/board/login.js", "/api/texts/en"};
    // Paths are compared whole, so a new file that the login page needs must be added to the list,
    // or it would be refused before login.
    if (open.count(request.path))
        return std::nullopt;
    // A script gets a 401 it can act on, while a page request is led to the login form. Only the
    // path is carried in next; the query is dropped.
    if (request.path.rfind("/api/", 0) == 0)
        return JsonRefusal(401, "login");
    return Answer(303, kHtml, "", {{"Location", "/login?next=" + Encoded(request.path)}});
}

HttpAnswer WebAuth::login(const CheckedRequest& request)
{
    const std::string next = SafeNext(Field(request.body, "next"));
    // Tested before the user and password fields are taken out of the body, so a refused
    // connection never reaches the password check.
    if (!LoginAllowed(policy_, request.peer)) {
        LogLine(Priority::Warning, "",
                "web client " + request.peer + ": a login without TLS is taken from this machine only");
        return LoginPage(403, request, kPlainRefused, next);
    }
    if (!FormBody(request))
        return LoginPage(415, request, "", next);
    auto attempt = std::make_shared<Attempt>();
    attempt->request = request;
    // The copy is kept for its headers and peer. Clearing its body avoids holding the password a
    // second time; the fields are read from the original request.
    attempt->request.body.clear();
    attempt->user = Field(request.body, "user");
    attempt->password = Field(request.body, "password");
    attempt->next = next;
    // The first check may settle the answer before this handler returns. The LaterAnswer is handed
    // back either way, so both cases take the same path.
    check(attempt, false);
    HttpAnswer later;
    later.later = attempt->answer;
    return later;
}

// On the server's thread, now or when the address's turn comes.
void WebAuth::check(const std::shared_ptr<Attempt>& attempt, bool waiting)
{
    const std::string& peer = attempt->request.peer;
    const PasswordCheck checked
        = CheckPassword(access_, peer, "web client " + peer, attempt->user, attempt->password, waiting);
    switch (checked.result) {
    case PasswordCheck::Result::Later:
        // The lambda holds the attempt until the given time, then checks again with waiting set to
        // true, which tells CheckPassword that this attempt has already waited.
        server_->runAt(checked.retryAt, [this, attempt] { check(attempt, true); });
        return;
    case PasswordCheck::Result::Refused:
        attempt->answer->give(LoginPage(429, attempt->request, kTooMany, attempt->next));
        return;
    case PasswordCheck::Result::Wrong:
        // The delay is a timer rather than a sleep, so other requests go on meanwhile. The page is
        // built now and only it and the answer are captured, so this timer does not keep the
        // password.
        server_->runAt(std::chrono::steady_clock::now() + checked.replyDelay,
                       [answer = attempt->answer, page = LoginPage(401, attempt->request, kWrong, attempt->next)] {
                           answer->give(page);
                       });
        return;
    case PasswordCheck::Result::Good: break;
    }
    const std::optional<WebSession> session = sessions_.open(checked.user->name);
    // The password was right but no session could be opened, so the user gets the form again with
    // status 503 and no message.
    if (!session) {
        attempt->answer->give(LoginPage(503, attempt->request, "", attempt->next));
        return;
    }
    LogLine(Priority::Notice, "", checked.user->name + "@" + peer + " logged in to the web board");
    // Status 303 makes the browser fetch the target with GET, so reloading does not send the
    // password again. The cookie lives as long as the store's sessions and is Secure only if this
    // request came over TLS.
    attempt->answer->give(
        Answer(303, kHtml, "",
               {{"Location", attempt->next},
                {"Set-Cookie", SessionCookie(session->id, sessions_.lifetime(), attempt->request.tls)}}));
}

HttpAnswer WebAuth::logout(const CheckedRequest& request)
{
    const std::optional<WebSession> session = sessionOf(request);
    // A live session is closed only with its own token, so another site's form cannot log the user
    // out. Without a session there is nothing to protect, and the request just clears the cookie.
    if (session && !WebSessions::TokenMatches(*session, Field(request.body, "csrf")))
        return Answer(403, kHtml, "");
    if (session) {
        sessions_.close(session->id);
        LogLine(Priority::Notice, "", session->user + "@" + request.peer + " logged out of the web board");
    }
    return Answer(303, kHtml, "", {{"Location", "/login"}, {"Set-Cookie", ClearedSessionCookie(request.tls)}});
}

// For the pages: who is logged in, and with ?cabinet=NAME what the user
// may change there, with the steps of each threshold.
HttpAnswer WebAuth::session(const CheckedRequest& request)
{
    const std::optional<WebSession> session = sessionOf(request);
    const std::optional<NutUser> user = session ? access_.user(session->user) : std::nullopt;
    // Not being logged in is a normal answer here, status 200 with a null user, so a page can ask
    // without handling an error. loginAllowed tells it whether offering a login makes sense.
    if (!session || !user)
        return Json(200, {{"user", nullptr}, {"loginAllowed", LoginAllowed(policy_, request.peer)}});
    json commands = json::array();
    // Starting from an empty array means a user without any command gets [] rather than null.
    for (const std::string& command : NutCommandNames())
        if (user->mayRun(command))
            commands.push_back(command);
    json answer {{"user", user->name}, {"csrf", session->csrfToken}, {"maySet", user->maySet}, {"commands", commands}};
    const std::optional<std::string> name = http::QueryParameter(request.query, "cabinet");
    // An absent or unknown cabinet, or a user who may not set variables, leaves "writable" out of
    // the answer altogether instead of making it an error.
    if (const std::optional<CabinetView> cabinet = name ? cabinets_.find(*name) : std::nullopt;
        cabinet && user->maySet) {
        const NutDevice device = NutDeviceOf(*cabinet, 0);
        json writable = json::array();
        for (const std::string& variable : NutWritableVariables(device)) {
            // The lookup is used without a test, so each name from NutWritableVariables must exist
            // in this device.
            json entry {{"variable", variable}, {"value", device.variable(variable)->value}};
            // A variable with fixed values lists them as steps; any other gives its size instead.
            // An entry never has both.
            if (const std::vector<std::string> steps = NutEnumValues(variable); !steps.empty())
                entry["steps"] = steps;
            else
                entry["size"] = device.variable(variable)->size;
            writable.push_back(entry);
        }
        answer["writable"] = writable;
    }
    return Json(200, answer);
}

HttpAnswer WebAuth::write(const CheckedRequest& request)
{
    const std::optional<WebSession> session = sessionOf(request);
    if (!session)
        return JsonRefusal(401, "login");
    if (!FormBody(request))
        return JsonRefusal(415, "form");
    // The cookie alone is not enough: the form must also repeat the token that the session query
    // gives to the board's own pages.
    if (!WebSessions::TokenMatches(*session, Field(request.body, "csrf"))) {
        LogLine(Priority::Warning, "",
                session->user + "@" + request.peer + ": a web write without its session's token");
        return JsonRefusal(403, "csrf");
    }
    // Looked up afresh because the session holds only the name, while the rights come from the
    // configuration as it is now.
    const std::optional<NutUser> user = access_.user(session->user);
    const std::string name = Field(request.body, "cabinet");
    const std::optional<CabinetView> cabinet = cabinets_.find(name);
    if (!user || !cabinet)
        return JsonRefusal(404, "unknown-cabinet");
    // The optionals are passed on as they are, so WebWriteOf can tell a field that was not sent
    // from one sent empty.
    WebWriteForm form {http::QueryParameter(request.body, "variable"), http::QueryParameter(request.body, "value"),
                       http::QueryParameter(request.body, "command")};
    // Yields either a write ready for the queue or a refusal with its status and reason. Refusals
    // are logged under the cabinet's name together with the user and address.
    std::variant<CabinetWrite, WebRefusal> asked = WebWriteOf(*user, *cabinet, form);
    const std::string who = user->name + "@" + request.peer;
    if (const auto* refusal = std::get_if<WebRefusal>(&asked)) {
        LogLine(Priority::Notice, cabinet->name,
                who + " may not " + WebWriteText(form) + " from the web board: " + refusal->reason);
        return JsonRefusal(refusal->status, refusal->reason);
    }
    auto answer = std::make_shared<http::LaterAnswer>();
    CabinetWrite write = std::get<CabinetWrite>(std::move(asked));
    // Set before the write is moved into the queue. The callback shares ownership of the answer,
    // which therefore lasts until the outcome is known: 200 if the write was taken, 502 if not.
    write.finished = [answer](bool taken) {
        answer->give(taken ? Answer(200, kJson, "{\"done\":true}\n") : JsonRefusal(502, "not-taken"));
    };
    // If the queue does not accept the write, the client hears 503 at once and the prepared
    // LaterAnswer is simply dropped.
    if (!cabinets_.queueWrite(cabinet->name, std::move(write)))
        return JsonRefusal(503, "busy");
    // Logged once the write is queued, so this line records the request and not its success.
    LogLine(Priority::Notice, cabinet->name, who + " " + WebWriteText(form) + " from the web board");
    HttpAnswer later;
    later.later = answer;
    return later;
}

}  // namespace rmk40::web
