#pragma once
// The board's login page: a plain form that works without scripts, in
// German (the board's own language) or English, with what happened to the
// last attempt said in a live region, and the logout button once logged in.

#include <optional>
#include <string>

namespace rmk40::service::web {

enum class PageLanguage { German, English };

struct LoginPageState {
    PageLanguage language = PageLanguage::German;
    enum class Said { Nothing, Wrong, TooMany, PlainRefused, LoggedOut } said = Said::Nothing;
    // Where a good login leads, a path of this server.
    std::string next = "/";
    // Logged in: the user and the session's token for the logout form.
    std::optional<std::string> user, csrfToken;
    // Without TLS and not from loopback: no form, the reason instead.
    bool loginAllowed = true;
};

std::string LoginPageHtml(const LoginPageState& state);
// Its stylesheet, served beside it (no inline styles under the board's
// content security policy).
const std::string& LoginPageStyle();

}  // namespace rmk40::service::web
