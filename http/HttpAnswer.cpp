/*
 * Turns an answer into the bytes of an HTTP/1.1 response: status line, header fields, blank line
 * and, when asked for, the body. A field whose text would break the header's framing is left out
 * and the rest still goes out. For a stream only the header is built here, and keepAlive has no
 * say in it.
 */
#include "http/HttpAnswer.h"

#include <boost/beast/http/status.hpp>

#include <algorithm>

namespace rmk40::http {

namespace beast = boost::beast;

namespace {

bool Splits(const std::string& text)
{
    // The length 3 takes in the literal's terminating zero, so a NUL counts as well as CR and LF.
    return text.find_first_of("\r\n", 0, 3) != std::string::npos;
}

std::string StatusLine(int status)
{
    const beast::string_view reason
        = beast::http::obsolete_reason(beast::http::int_to_status(static_cast<unsigned>(status)));
    return "HTTP/1.1 " + std::to_string(status) + " " + std::string(reason) + "\r\n";
}

}  // namespace

std::string AnswerBytes(const HttpAnswer& answer, bool withBody, bool keepAlive)
{
    std::string bytes = StatusLine(answer.status);
    if (!answer.contentType.empty() && !Splits(answer.contentType))
        bytes += "Content-Type: " + answer.contentType + "\r\n";
    const bool ownAllow = std::any_of(answer.headers.begin(), answer.headers.end(),
                                      [](const auto& field) { return field.first == "Allow"; });
    // A 405 has to name the allowed methods; this default stands in when the answer brings no
    // Allow of its own.
    if (answer.status == 405 && !ownAllow)
        bytes += "Allow: GET, HEAD\r\n";
    for (const auto& [name, value] : answer.headers)
        if (!name.empty() && !Splits(name) && !Splits(value) && name.find(':') == std::string::npos)
            bytes += name + ": " + value + "\r\n";
    if (answer.stream && withBody) {
        // No length: the events run until the connection closes.
        bytes += "Cache-Control: no-store\r\nX-Accel-Buffering: no\r\nConnection: close\r\n\r\n";
        return bytes;
    }
    // Taken from the body even when it is not sent, so a HEAD tells the length a GET would have.
    bytes += "Content-Length: " + std::to_string(answer.body.size()) + "\r\n";
    bytes += keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
    if (withBody)
        bytes += answer.body;
    return bytes;
}

std::string ReplyBytes(int status, const std::string& contentType, const std::string& body, bool withBody,
                       bool keepAlive)
{
    HttpAnswer answer;
    answer.status = status;
    answer.contentType = contentType;
    answer.body = body;
    return AnswerBytes(answer, withBody, keepAlive);
}

}  // namespace rmk40::http
