/*
 * Decides from a request's header alone whether it is served, giving either a CheckedRequest or a
 * Refusal with status and reason. CheckRequest first has FramingProblem settle the body's length,
 * then looks at the method, the target and the path's encoding, and copies what it accepts into
 * strings of its own. The body, peer address and TLS flag are filled in afterwards by the
 * connection.
 */
#include "http/HttpRequestCheck.h"

#include "http/UrlDecoding.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>

namespace rmk40::http {

namespace http = boost::beast::http;

namespace {

// A length is digits and nothing else: no sign, no list ("52, 0"), no
// blanks inside.
bool PlainLength(boost::beast::string_view value)
{
    // The test for empty is needed because all_of is true for an empty range.
    return !value.empty() && std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A POST's body is bounded by maxBody; GET and HEAD have none.
std::optional<Refusal> FramingProblem(const http::request_header<>& header, std::size_t maxBody, std::size_t& length)
{
    // Even two equal lengths are refused, so there is never a choice of which one says where the
    // body ends.
    const std::size_t lengths = header.count(http::field::content_length);
    if (lengths > 1)
        return Refusal {400, "more than one Content-Length\n"};
    if (header.count(http::field::transfer_encoding) > 0)
        return Refusal {400, "a request here has no Transfer-Encoding\n"};
    const bool post = header.method() == http::verb::post && maxBody > 0;
    if (lengths == 0) {
        if (post)
            return Refusal {411, "a POST here needs a Content-Length\n"};
        return std::nullopt;
    }
    const boost::beast::string_view value = header[http::field::content_length];
    if (!PlainLength(value))
        return Refusal {400, "Content-Length is not a number\n"};
    // Leading zeros are skipped: "0052" counts as 52, while "000" has no other digit and means no
    // body, for a POST as well.
    const std::size_t digits = value.find_first_not_of('0');
    if (digits == boost::beast::string_view::npos)
        return std::nullopt;
    if (!post)
        return Refusal {413, "a request here has no body\n"};
    const boost::beast::string_view significant = value.substr(digits);
    const std::string bound = std::to_string(maxBody);
    // Compared as text, so that a number too big for stoul, which would throw, never reaches it.
    // With a bound of 65536, "9000" is shorter and passes, "70000" has equal length but sorts
    // higher and is refused.
    if (significant.size() > bound.size() || (significant.size() == bound.size() && significant > bound))
        return Refusal {413, "the request's body is larger than the " + bound + " bytes taken here\n"};
    length = std::stoul(std::string(significant));
    return std::nullopt;
}

bool SameName(std::string_view a, std::string_view b)
{
    // Equal sizes are checked first because equal reads as many characters from b as a has. The
    // casts are needed since tolower is undefined for negative values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

// Gives the first field of that name, in any case of letters. The view points into this request's
// headers and must not outlive them.
std::optional<std::string_view> CheckedRequest::header(std::string_view name) const
{
    for (const auto& [field, value] : headers)
        if (SameName(field, name))
            return std::string_view(value);
    return std::nullopt;
}

std::variant<CheckedRequest, Refusal> CheckRequest(const http::request_header<>& header, std::size_t maxBody)
{
    const bool served = header.method() == http::verb::get || header.method() == http::verb::head
        || (header.method() == http::verb::post && maxBody > 0);
    std::size_t length = 0;
    if (std::optional<Refusal> problem = FramingProblem(header, maxBody, length)) {
        // A body of another method is its own fault: the method comes first.
        if (problem->status != 413 || served)
            return *problem;
    }
    if (!served)
        return Refusal {
            405, maxBody > 0 ? "only GET, HEAD and POST are served here\n" : "only GET and HEAD are served here\n"};
    const std::string_view target(header.target().data(), header.target().size());
    if (target.empty() || target.front() != '/')
        return Refusal {400, "the target is not a path\n"};
    // The query is split off before decoding, so an encoded question mark stays in the path:
    // "/a%3Fb?c=1" gives the path "/a?b" and the query "c=1", which is kept undecoded.
    const std::size_t question = target.find('?');
    const std::optional<std::string> path = PercentDecoded(target.substr(0, question), false);
    if (!path || path->find('\0') != std::string::npos)
        return Refusal {400, "the path is not validly encoded\n"};
    CheckedRequest request;
    request.head = header.method() == http::verb::head;
    request.method = std::string(header.method_string());
    for (const auto& field : header)
        request.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
    request.path = *path;
    request.contentLength = length;
    if (question != std::string_view::npos)
        request.query = std::string(target.substr(question + 1));
    return request;
}

}  // namespace rmk40::http
