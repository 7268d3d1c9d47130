/*
 * Picks the page language from two request headers in turn: a valid language cookie wins, then the
 * best match in Accept-Language, then German. Both parsers return an empty string for "no choice",
 * which lets PageLanguage go on to the next source.
 */
#include "service/web/PageLanguage.h"

#include <cctype>
#include <cstdlib>
#include <sstream>

namespace rmk40::web {

namespace {

constexpr const char* kCookie = "rmk40_lang=";

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string Trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string FromCookie(std::string_view cookies)
{
    std::stringstream in {std::string(cookies)};
    for (std::string part; std::getline(in, part, ';');) {
        part = Trimmed(part);
        // The match must sit at the start of the trimmed part, so a longer cookie name that merely
        // ends in rmk40_lang does not count.
        if (part.rfind(kCookie, 0) == 0) {
            const std::string value = part.substr(std::string(kCookie).size());
            // Other values are passed over and the search goes on, so only "de" or "en" can reach
            // the page.
            if (value == "de" || value == "en")
                return value;
        }
    }
    return "";
}

// The tag of the highest weight that is German or English ("en-GB;q=0.8").
std::string FromAcceptLanguage(std::string_view header)
{
    std::stringstream in {Lower(std::string(header))};
    std::string best;
    double bestWeight = 0;
    for (std::string part; std::getline(in, part, ',');) {
        const auto semicolon = part.find(';');
        const std::string tag = Trimmed(part.substr(0, semicolon));
        double weight = 1;
        if (semicolon != std::string::npos) {
            const std::string parameter = Trimmed(part.substr(semicolon + 1));
            if (parameter.rfind("q=", 0) == 0)
                weight = std::strtod(parameter.c_str() + 2, nullptr);
        }
        // The region is cut off: "en-gb" gives "en", and a tag without a hyphen stays whole.
        const std::string language = tag.substr(0, tag.find('-'));
        // With "fr, de;q=0.7, en;q=0.9", fr is skipped, de leads with 0.7 and en then wins with
        // 0.9. On equal weights the earlier tag stays, and a weight of 0 never wins.
        if ((language == "de" || language == "en") && weight > bestWeight) {
            best = language;
            bestWeight = weight;
        }
    }
    return best;
}

}  // namespace

std::string PageLanguage(const http::CheckedRequest& request)
{
    if (const auto cookies = request.header("Cookie"))
        if (std::string chosen = FromCookie(*cookies); !chosen.empty())
            return chosen;
    if (const auto accepted = request.header("Accept-Language"))
        if (std::string chosen = FromAcceptLanguage(*accepted); !chosen.empty())
            return chosen;
    return "de";
}

}  // namespace rmk40::web
