/*
 * Writes and reads the session cookie. Setting and clearing share Attributes, so both use the same
 * path and flags and the clearing one replaces the cookie that was set.
 */
#include "service/web/SessionCookie.h"

namespace rmk40::web {

namespace {

std::string Attributes(std::chrono::seconds lifetime, bool secure)
{
    return "; Path=/; Max-Age=" + std::to_string(lifetime.count()) + "; HttpOnly; SameSite=Strict"
        + (secure ? "; Secure" : "");
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

}  // namespace

std::string SessionCookie(const std::string& id, std::chrono::seconds lifetime, bool secure)
{
    return std::string(kSessionCookie) + "=" + id + Attributes(lifetime, secure);
}

std::string ClearedSessionCookie(bool secure)
{
    // An empty value with Max-Age=0 makes the browser drop the cookie at once.
    return std::string(kSessionCookie) + "=" + Attributes(std::chrono::seconds(0), secure);
}

std::optional<std::string> SessionIdOf(std::string_view cookieHeader)
{
    while (!cookieHeader.empty()) {
        const std::size_t end = cookieHeader.find(';');
        // Without a semicolon, end is npos and substr takes the whole rest; the next line then
        // empties the header, which ends the loop.
        const std::string_view pair = Trimmed(cookieHeader.substr(0, end));
        cookieHeader = end == std::string_view::npos ? std::string_view() : cookieHeader.substr(end + 1);
        const std::size_t equals = pair.find('=');
        // The name must match exactly, and the first match wins. From "a=1; rmk40_session=xyz" the
        // second pair gives "xyz"; an empty value comes back as an empty id, not as none.
        if (equals != std::string_view::npos && Trimmed(pair.substr(0, equals)) == kSessionCookie)
            return std::string(Trimmed(pair.substr(equals + 1)));
    }
    return std::nullopt;
}

}  // namespace rmk40::web
