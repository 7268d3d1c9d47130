#pragma once
// What a handler answers: a status, a body and header fields of its own
// (cookies, caching, language), or a stream of server-sent events that
// stays open and is pushed to from any thread.

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace rmk40::http {

class EventStream;
class LaterAnswer;

using HeaderFields = std::vector<std::pair<std::string, std::string>>;

struct HttpAnswer {
    int status = 200;
    std::string contentType;
    std::string body;
    // Sent as given after the server's own; a field whose name or value
    // holds a line break is left out rather than let split the reply.
    HeaderFields headers;
    // When set, the reply is a text/event-stream without a length that
    // carries what is sent to it until either side ends it; the body is
    // then ignored.
    std::shared_ptr<EventStream> stream;
    // When set (and no stream), the reply is the answer given to it, once
    // it is given; the rest is then ignored.
    std::shared_ptr<LaterAnswer> later {};
};

// A whole reply, header and body in one buffer; HEAD's without the body.
std::string AnswerBytes(const HttpAnswer& answer, bool withBody, bool keepAlive);
std::string ReplyBytes(int status, const std::string& contentType, const std::string& body, bool withBody,
                       bool keepAlive);

}  // namespace rmk40::http
