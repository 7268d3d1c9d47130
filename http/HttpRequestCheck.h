#pragma once
// What a request's header must be for the server to answer it: GET and
// HEAD without a body, POST (where the server takes bodies) with one of a
// bounded Content-Length, framed in exactly one way, and a path that decodes
// cleanly. Anything a proxy in front could read differently from us (two
// lengths, a length and a transfer coding) is refused rather than guessed, so
// that no request can be smuggled behind another.

#include <boost/beast/http/message.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace rmk40::http {

struct CheckedRequest {
    bool head = false;   // HEAD: the GET's header without its body
    std::string method;  // as sent: "GET", "HEAD"
    std::string path;    // percent-decoded
    std::string query;   // as sent, for QueryParameter
    // Every header field as sent, in order.
    std::vector<std::pair<std::string, std::string>> headers;
    std::string peer;  // the client's address, numeric
    bool tls = false;  // the connection is encrypted
    std::string body;
    // The body's length as the header gives it; the connection reads it
    // into `body` before the request is answered.
    std::size_t contentLength = 0;

    // The first field of that name (in any case), if sent.
    std::optional<std::string_view> header(std::string_view name) const;
};

struct Refusal {
    int status;
    std::string reason;  // the reply's body
};

// `maxBody` 0: only GET and HEAD.
std::variant<CheckedRequest, Refusal> CheckRequest(const boost::beast::http::request_header<>& header,
                                                   std::size_t maxBody = 0);

}  // namespace rmk40::http
