/*
 * Decodes in one pass and reports malformed input as nullopt. `QueryParameter` splits the raw
 * query first and decodes each piece afterwards, so an encoded '&' or '=' stays part of its name
 * or value.
 */
#include "http/UrlDecoding.h"

namespace rmk40::http {

namespace {

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<std::string> PercentDecoded(std::string_view text, bool plusIsSpace)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%') {
            // Both digits must lie within the text: "%4" has size 2, and 0 + 2 >= 2 refuses it,
            // while "%41" passes.
            if (i + 2 >= text.size())
                return std::nullopt;
            const int high = HexValue(text[i + 1]);
            const int low = HexValue(text[i + 2]);
            if (high < 0 || low < 0)
                return std::nullopt;
            // "%2F" gives 2 * 16 + 15 = 47, which is '/'. The result is not scanned again, so
            // "%2541" becomes "%41" and stays so.
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            out += plusIsSpace && c == '+' ? ' ' : c;
        }
    }
    return out;
}

std::optional<std::string> QueryParameter(const std::string& query, const std::string& name)
{
    std::string_view rest = query;
    while (!rest.empty()) {
        const std::size_t end = rest.find('&');
        const std::string_view pair = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        const std::size_t equals = pair.find('=');
        const std::optional<std::string> key = PercentDecoded(pair.substr(0, equals), true);
        // A name with a malformed escape is skipped like a different name, and the search goes on.
        if (!key || *key != name)
            continue;
        // The first match decides: if its value is malformed the result is none, even when a later
        // duplicate is valid. A name without '=' gives an empty string, not none.
        return PercentDecoded(equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1), true);
    }
    return std::nullopt;
}

}  // namespace rmk40::http
