#pragma once
// The board's logins and writes on the daemon's HTTP server:
//
//   GET  /login        the login form (?lang=en|de, ?next=/cabinet/x)
//   POST /login        user, password, next: a session cookie and on to
//                      `next`; a wrong password is answered after the same
//                      delay as on the NUT side
//   POST /logout       csrf
//   GET  /api/session  who is logged in, the session's CSRF token and the
//                      user's rights, for the pages' write controls
//   POST /api/write    cabinet, csrf and variable=...&value=... or
//                      command=...: answered once the cabinet's poll thread
//                      has carried it out (200) or the device refused it
//                      (502), or at once with the reason it is not made
//
// The users, their rights and the delays are the NUT server's own. Every
// write needs a session, its token and the right; nothing else reaches a
// cabinet.

#include "service/web/LoginRule.h"
#include "service/web/WebSessions.h"

#include "service/CabinetReport.h"
#include "service/NutAccess.h"

#include "http/HttpAnswer.h"
#include "http/HttpRequestCheck.h"
#include "http/MetricsServer.h"

#include <memory>
#include <optional>
#include <string>

namespace rmk40::web {

class WebAuth {
public:
    WebAuth(const service::CabinetDirectory& cabinets, service::NutAccess& access, const WebLoginPolicy& policy,
            std::chrono::seconds lifetime = WebSessions::kLifetime);
    // Adds its paths to `server`, which must stop before this goes.
    void serve(http::MetricsServer& server);

    // With require_login, what a request for the board's pages gets
    // instead while it has no session: nullopt when it may read. The
    // Prometheus paths (/metrics, /probe, /targets) never need a login.
    std::optional<http::HttpAnswer> readRefusal(const http::CheckedRequest& request);

private:
    struct Attempt;
    http::HttpAnswer loginPage(const http::CheckedRequest& request);
    http::HttpAnswer login(const http::CheckedRequest& request);
    void check(const std::shared_ptr<Attempt>& attempt, bool waiting);
    http::HttpAnswer logout(const http::CheckedRequest& request);
    http::HttpAnswer session(const http::CheckedRequest& request);
    http::HttpAnswer write(const http::CheckedRequest& request);
    // The request's session, while its user still is one.
    std::optional<WebSession> sessionOf(const http::CheckedRequest& request);

    const service::CabinetDirectory& cabinets_;
    service::NutAccess& access_;
    const WebLoginPolicy policy_;
    http::MetricsServer* server_ = nullptr;
    WebSessions sessions_;
};

}  // namespace rmk40::web
