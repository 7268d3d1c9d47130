#include "service/web/WebAuth.h"

#include "service/web/LoginPage.h"
#include "service/web/SessionCookie.h"
#include "service/web/WebText.h"
#include "service/web/WebWrite.h"

#include "service/Journal.h"
#include "service/NutDevices.h"
#include "service/NutWrites.h"
#include "service/PasswordCheck.h"

#include "http/LaterAnswer.h"
#include "http/UrlDecoding.h"

#include <algorithm>
#include <set>

namespace rmk40::service::web {

namespace {

using http::CheckedRequest;
using http::HttpAnswer;

constexpr const char* kHtml = "text/html; charset=utf-8";
constexpr const char* kJson = "application/json";

// What every answer of these paths carries: nothing cached, nothing framed,
// no script but the server's own.
http::HeaderFields OwnFields(http::HeaderFields more = {})
{
    http::HeaderFields fields {
        {"Cache-Control", "no-store"},
        {"X-Content-Type-Options", "nosniff"},
        {"Content-Security-Policy", "default-src 'self'; frame-ancestors 'none'; form-action 'self'"},
        {"Referrer-Policy", "same-origin"}};
    fields.insert(fields.end(), more.begin(), more.end());
    return fields;
}

HttpAnswer Answer(int status, const char* type, std::string body, http::HeaderFields more = {})
{
    return HttpAnswer {status, type, std::move(body), OwnFields(std::move(more)), nullptr};
}

HttpAnswer JsonRefusal(int status, const std::string& reason)
{
    return Answer(status, kJson, "{\"error\":" + JsonString(reason) + "}\n");
}

std::string Field(const std::string& form, const std::string& name)
{
    return http::QueryParameter(form, name).value_or("");
}

// The page's language: the form's or query's choice, else the browser's
// first.
PageLanguage LanguageOf(const CheckedRequest& request, const std::string& chosen)
{
    if (chosen == "en")
        return PageLanguage::English;
    if (chosen == "de")
        return PageLanguage::German;
    const std::string accepted(request.header("Accept-Language").value_or(""));
    const std::size_t de = accepted.find("de"), en = accepted.find("en");
    return en != std::string::npos && (de == std::string::npos || en < de) ? PageLanguage::English
                                                                           : PageLanguage::German;
}

// Only a path of this server: never another site ("//host", "/\host").
std::string SafeNext(const std::string& next)
{
    const bool local = next.size() >= 1 && next[0] == '/' && (next.size() == 1 || (next[1] != '/' && next[1] != '\\'))
        && next.find_first_of("\r\n") == std::string::npos;
    return local ? next : "/";
}

bool FormBody(const CheckedRequest& request)
{
    const std::string type(request.header("Content-Type").value_or(""));
    return type.rfind("application/x-www-form-urlencoded", 0) == 0;
}

}  // namespace

struct WebAuth::Attempt {
    std::shared_ptr<http::LaterAnswer> answer = std::make_shared<http::LaterAnswer>();
    std::string peer, user, password, next;
    PageLanguage language;
    bool tls;
};

WebAuth::WebAuth(const CabinetDirectory& cabinets, NutAccess& access, const WebLoginPolicy& policy,
                 std::chrono::seconds lifetime)
    : cabinets_(cabinets), access_(access), policy_(policy), sessions_(lifetime)
{
}

void WebAuth::serve(http::MetricsServer& server)
{
    server_ = &server;
    server.addHandler("/login", [this](const CheckedRequest& request) { return loginPage(request); });
    server.addHandler("/login.css",
                      [](const CheckedRequest&) { return Answer(200, "text/css; charset=utf-8", LoginPageStyle()); });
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
    if (!ReadingNeedsLogin(policy_) || sessionOf(request))
        return std::nullopt;
    // Prometheus' paths and the way to log in stay open.
    static const std::set<std::string> open {"/metrics",   "/probe",  "/targets",    "/login",
                                             "/login.css", "/logout", "/api/session"};
    if (open.count(request.path))
        return std::nullopt;
    if (request.path.rfind("/api/", 0) == 0)
        return JsonRefusal(401, "login");
    return Answer(303, kHtml, "", {{"Location", "/login?next=" + request.path}});
}

HttpAnswer WebAuth::loginPage(const CheckedRequest& request)
{
    LoginPageState state;
    state.language = LanguageOf(request, Field(request.query, "lang"));
    state.next = SafeNext(http::QueryParameter(request.query, "next").value_or("/"));
    state.loginAllowed = LoginAllowed(policy_, request.peer);
    if (const std::optional<WebSession> session = sessionOf(request)) {
        state.user = session->user;
        state.csrfToken = session->csrfToken;
    }
    return Answer(200, kHtml, LoginPageHtml(state),
                  {{"Content-Language", state.language == PageLanguage::English ? "en" : "de"},
                   {"Vary", "Accept-Language, Cookie"}});
}

HttpAnswer WebAuth::login(const CheckedRequest& request)
{
    LoginPageState state;
    state.language = LanguageOf(request, Field(request.body, "lang"));
    state.next = SafeNext(Field(request.body, "next"));
    if (!LoginAllowed(policy_, request.peer)) {
        state.loginAllowed = false;
        state.said = LoginPageState::Said::PlainRefused;
        LogLine(Priority::Warning, "",
                "web client " + request.peer + ": a login without TLS is taken from this machine only");
        return Answer(403, kHtml, LoginPageHtml(state));
    }
    if (!FormBody(request))
        return Answer(415, kHtml, LoginPageHtml(state));
    auto attempt = std::make_shared<Attempt>();
    attempt->peer = request.peer;
    attempt->user = Field(request.body, "user");
    attempt->password = Field(request.body, "password");
    attempt->next = state.next;
    attempt->language = state.language;
    attempt->tls = request.tls;
    check(attempt, false);
    HttpAnswer later;
    later.later = attempt->answer;
    return later;
}

// On the server's thread, now or when the address's turn comes.
void WebAuth::check(const std::shared_ptr<Attempt>& attempt, bool waiting)
{
    const PasswordCheck checked = CheckPassword(access_, attempt->peer, "web client " + attempt->peer, attempt->user,
                                                attempt->password, waiting);
    LoginPageState state;
    state.language = attempt->language;
    state.next = attempt->next;
    switch (checked.result) {
    case PasswordCheck::Result::Later:
        server_->runAt(checked.retryAt, [this, attempt] { check(attempt, true); });
        return;
    case PasswordCheck::Result::Refused:
        state.said = LoginPageState::Said::TooMany;
        attempt->answer->give(Answer(429, kHtml, LoginPageHtml(state)));
        return;
    case PasswordCheck::Result::Wrong:
        state.said = LoginPageState::Said::Wrong;
        server_->runAt(
            std::chrono::steady_clock::now() + checked.replyDelay,
            [answer = attempt->answer, page = LoginPageHtml(state)] { answer->give(Answer(401, kHtml, page)); });
        return;
    case PasswordCheck::Result::Good: break;
    }
    const std::optional<WebSession> session = sessions_.open(checked.user->name);
    if (!session) {
        attempt->answer->give(Answer(503, kHtml, LoginPageHtml(state)));
        return;
    }
    LogLine(Priority::Notice, "", checked.user->name + "@" + attempt->peer + " logged in to the web board");
    attempt->answer->give(Answer(
        303, kHtml, "",
        {{"Location", attempt->next}, {"Set-Cookie", SessionCookie(session->id, sessions_.lifetime(), attempt->tls)}}));
}

HttpAnswer WebAuth::logout(const CheckedRequest& request)
{
    const std::optional<WebSession> session = sessionOf(request);
    if (session && !WebSessions::TokenMatches(*session, Field(request.body, "csrf")))
        return Answer(403, kHtml, "");
    if (session) {
        sessions_.close(session->id);
        LogLine(Priority::Notice, "", session->user + "@" + request.peer + " logged out of the web board");
    }
    return Answer(303, kHtml, "", {{"Location", "/login"}, {"Set-Cookie", ClearedSessionCookie(request.tls)}});
}

HttpAnswer WebAuth::session(const CheckedRequest& request)
{
    const std::optional<WebSession> session = sessionOf(request);
    const std::optional<NutUser> user = session ? access_.user(session->user) : std::nullopt;
    if (!session || !user)
        return Answer(200, kJson,
                      std::string("{\"user\":null,\"loginAllowed\":")
                          + (LoginAllowed(policy_, request.peer) ? "true" : "false") + "}\n");
    std::string commands;
    for (const std::string& command : NutCommandNames())
        if (user->mayRun(command))
            commands += (commands.empty() ? "" : ",") + JsonString(command);
    return Answer(200, kJson,
                  "{\"user\":" + JsonString(user->name) + ",\"csrf\":" + JsonString(session->csrfToken)
                      + ",\"maySet\":" + (user->maySet ? "true" : "false") + ",\"commands\":[" + commands + "]}\n");
}

HttpAnswer WebAuth::write(const CheckedRequest& request)
{
    const std::optional<WebSession> session = sessionOf(request);
    if (!session)
        return JsonRefusal(401, "login");
    if (!FormBody(request))
        return JsonRefusal(415, "form");
    if (!WebSessions::TokenMatches(*session, Field(request.body, "csrf"))) {
        LogLine(Priority::Warning, "",
                session->user + "@" + request.peer + ": a web write without its session's token");
        return JsonRefusal(403, "csrf");
    }
    const std::optional<NutUser> user = access_.user(session->user);
    const std::string name = Field(request.body, "cabinet");
    const std::optional<CabinetView> cabinet = cabinets_.find(name);
    if (!user || !cabinet)
        return JsonRefusal(404, "unknown-cabinet");
    WebWriteForm form {http::QueryParameter(request.body, "variable"), http::QueryParameter(request.body, "value"),
                       http::QueryParameter(request.body, "command")};
    std::variant<CabinetWrite, WebRefusal> asked = WebWriteOf(*user, *cabinet, form);
    const std::string who = user->name + "@" + request.peer;
    if (const auto* refusal = std::get_if<WebRefusal>(&asked)) {
        LogLine(Priority::Notice, cabinet->name,
                who + " may not " + WebWriteText(form) + " from the web board: " + refusal->reason);
        return JsonRefusal(refusal->status, refusal->reason);
    }
    auto answer = std::make_shared<http::LaterAnswer>();
    CabinetWrite write = std::get<CabinetWrite>(std::move(asked));
    write.finished = [answer](bool taken) {
        answer->give(taken ? Answer(200, kJson, "{\"done\":true}\n") : JsonRefusal(502, "not-taken"));
    };
    if (!cabinets_.queueWrite(cabinet->name, std::move(write)))
        return JsonRefusal(503, "busy");
    LogLine(Priority::Notice, cabinet->name, who + " " + WebWriteText(form) + " from the web board");
    HttpAnswer later;
    later.later = answer;
    return later;
}

}  // namespace rmk40::service::web
