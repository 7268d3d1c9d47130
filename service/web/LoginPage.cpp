/*
 * Builds the login page as one HTML string from a LoginPageState, and supplies its stylesheet.
 * LoginPageHtml writes the frame, the language switch and the status line, and leaves the main
 * part to Form, which picks logout form, refusal or login form. Fixed texts are German and English
 * pairs that In resolves by the state's language. Texts taken from the state pass through
 * HtmlEscaped before they enter the markup. Nothing is kept between calls except the constant
 * stylesheet.
 */
#include "service/web/LoginPage.h"

#include "service/web/WebText.h"

namespace rmk40::service::web {

namespace {

// One text in both languages. Both pointers must be set, because In hands one of them straight to
// string building.
struct Text {
    const char* german;
    const char* english;
};

const char* In(PageLanguage language, const Text& text)
{
    return language == PageLanguage::English ? text.english : text.german;
}

constexpr Text kTitle {"Anmeldung", "Log in"};
constexpr Text kUser {"Benutzer", "User"};
constexpr Text kPassword {"Passwort", "Password"};
constexpr Text kSubmit {"Anmelden", "Log in"};
constexpr Text kLogout {"Abmelden", "Log out"};
constexpr Text kLoggedIn {"Angemeldet als", "Logged in as"};
constexpr Text kOverview {"Zur Übersicht", "To the overview"};
// The label of the switch names the language it leads to, in that language: a German page shows
// "English", an English page "Deutsch".
constexpr Text kOtherLanguage {"English", "Deutsch"};
constexpr Text kWrong {"Benutzer oder Passwort falsch.", "Wrong user or password."};
constexpr Text kTooMany {"Zu viele Anmeldeversuche von dieser Adresse; bitte später noch einmal.",
                         "Too many login attempts from this address; please try again later."};
constexpr Text kPlainRefused {
    "Anmelden geht nur über eine verschlüsselte Verbindung (https) oder an diesem Rechner selbst.",
    "Logging in works only over an encrypted connection (https) or at this machine itself."};
constexpr Text kLoggedOut {"Abgemeldet.", "Logged out."};

std::string Said(const LoginPageState& state)
{
    switch (state.said) {
    case LoginPageState::Said::Wrong: return In(state.language, kWrong);
    case LoginPageState::Said::TooMany: return In(state.language, kTooMany);
    case LoginPageState::Said::PlainRefused: return In(state.language, kPlainRefused);
    case LoginPageState::Said::LoggedOut: return In(state.language, kLoggedOut);
    // Nothing falls out of the switch to the empty text, so the status line stays in the page but
    // blank.
    case LoginPageState::Said::Nothing: break;
    }
    return "";
}

std::string Form(const LoginPageState& state)
{
    const PageLanguage l = state.language;
    // A logged-in user comes first, so the logout button appears even where loginAllowed is false.
    // A missing token becomes an empty hidden field.
    if (state.user)
        return "<p>" + std::string(In(l, kLoggedIn)) + " <strong>" + HtmlEscaped(*state.user)
            + "</strong></p>\n<form method=\"post\" action=\"/logout\">\n<input type=\"hidden\" name=\"csrf\" value=\""
            + HtmlEscaped(state.csrfToken.value_or("")) + "\">\n<button type=\"submit\">" + In(l, kLogout)
            + "</button>\n</form>\n";
    // The reason stands in place of the form, so a browser on such a connection is given no field
    // to type a password into.
    if (!state.loginAllowed)
        return "<p>" + std::string(In(l, kPlainRefused)) + "</p>\n";
    // The hidden fields carry the target and the language through the POST, since the form's
    // action has no query of its own.
    return "<form method=\"post\" action=\"/login\">\n<input type=\"hidden\" name=\"next\" value=\""
        + HtmlEscaped(state.next) + "\">\n<input type=\"hidden\" name=\"lang\" value=\""
        + (l == PageLanguage::English ? "en" : "de") + "\">\n<p><label for=\"user\">" + In(l, kUser)
        + "</label>\n<input id=\"user\" name=\"user\" autocomplete=\"username\" required autofocus></p>\n"
          "<p><label for=\"password\">"
        + In(l, kPassword)
        + "</label>\n<input id=\"password\" name=\"password\" type=\"password\" autocomplete=\"current-password\" "
          "required></p>\n<button type=\"submit\">"
        + In(l, kSubmit) + "</button>\n</form>\n";
}

}  // namespace

std::string LoginPageHtml(const LoginPageState& state)
{
    const PageLanguage l = state.language;
    const bool english = l == PageLanguage::English;
    // The leading std::string makes each + join text instead of adding pointers. The page's own
    // language and that of the switch are opposites: an English page has lang="en" and links to
    // lang=de, keeping the same next.
    return std::string("<!DOCTYPE html>\n<html lang=\"") + (english ? "en" : "de")
        + "\">\n<head>\n<meta charset=\"utf-8\">\n"
          "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>"
        + In(l, kTitle) + " – rmk40d</title>\n<link rel=\"stylesheet\" href=\"/login.css\">\n</head>\n<body>\n"
        + "<nav><a href=\"/\">" + In(l, kOverview) + "</a> <a href=\"/login?lang=" + (english ? "de" : "en")
        + "&amp;next=" + HtmlEscaped(state.next) + "\" lang=\"" + (english ? "de" : "en") + "\" hreflang=\""
        + (english ? "de" : "en") + "\">" + In(l, kOtherLanguage) + "</a></nav>\n<main>\n<h1>" + In(l, kTitle)
        + "</h1>\n<p id=\"said\" role=\"status\" aria-live=\"polite\">" + HtmlEscaped(Said(state)) + "</p>\n"
        + Form(state) + "</main>\n</body>\n</html>\n";
}

const std::string& LoginPageStyle()
{
    // Built once on the first call and kept until the program ends, so the returned reference
    // stays valid. The minimum height of #said keeps the form from jumping when a message appears.
    static const std::string style = "body{font-family:sans-serif;margin:0;padding:1rem;color:#1a1a1a;"
                                     "background:#fff;max-width:28rem}\n"
                                     "nav{display:flex;gap:1rem;justify-content:space-between}\n"
                                     "a{color:#0b4f9c}\n"
                                     "label{display:block;font-weight:bold;margin-bottom:.25rem}\n"
                                     "input{font-size:1rem;padding:.4rem;width:100%;box-sizing:border-box;"
                                     "border:1px solid #555}\n"
                                     "button{font-size:1rem;padding:.5rem 1rem;background:#0b4f9c;color:#fff;"
                                     "border:0}\n"
                                     "#said{min-height:1.5em;font-weight:bold;color:#8a1c1c}\n";
    return style;
}

}  // namespace rmk40::service::web
