#pragma once
// The cookie that carries a web session's id: never readable by the page's
// scripts (HttpOnly), never sent along with a request another site starts
// (SameSite=Strict), for the whole board (Path=/), and under TLS never sent
// in the clear (Secure). It lives no longer than the session.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace rmk40::web {

inline constexpr std::string_view kSessionCookie = "rmk40_session";

// The Set-Cookie value that gives the browser the session.
std::string SessionCookie(const std::string& id, std::chrono::seconds lifetime, bool secure);
// The Set-Cookie value that makes the browser forget it.
std::string ClearedSessionCookie(bool secure);
// The session id in a request's Cookie header; none without one.
std::optional<std::string> SessionIdOf(std::string_view cookieHeader);

}  // namespace rmk40::web
