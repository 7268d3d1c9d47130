// libFuzzer target: the bytes of an HTTP request as rmk40d and rmk40-exporter
// take them: Beast's parser within the servers' header limit, then the
// request check (method, framing, the path's decoding) and the query
// handling of the pages, /probe with its target. Whatever the request, the
// reply sent must be one well-formed response with the status given.

#include "../service/FakeDirectory.h"
#include "FuzzCheck.h"

#include "service/HttpPages.h"

#include "http/HttpConnection.h"
#include "http/HttpLimits.h"
#include "http/HttpRequestCheck.h"
#include "http/UrlDecoding.h"

#include <boost/asio/buffer.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>

#include <string>
#include <variant>

namespace beast_http = boost::beast::http;
using namespace rmk40;

namespace {

const test::FakeDirectory& Directory()
{
    static test::FakeDirectory* directory = [] {
        auto* made = new test::FakeDirectory;
        made->set("cab1", test::AnsweringReport(), "Nord");
        made->set("cab.2", std::make_shared<service::CabinetReport>());
        return made;
    }();
    return *directory;
}

// The reply as a client reads it: one response, with this status.
void CheckReply(const std::string& bytes, int status)
{
    beast_http::response_parser<beast_http::string_body> parser;
    parser.eager(true);
    boost::system::error_code error;
    const std::size_t used = parser.put(boost::asio::buffer(bytes), error);
    fuzz::Check(!error && parser.is_done() && used == bytes.size()
                    && parser.get().result_int() == static_cast<unsigned>(status),
                "the reply is one response with its status", bytes);
}

http::PageReply PageFor(const http::CheckedRequest& request)
{
    if (request.path == "/probe")
        return service::ProbePage(Directory(), request.query);
    if (request.path == "/targets")
        return service::TargetsPage(Directory());
    http::QueryParameter(request.query, "target");
    return {404, "text/plain; charset=utf-8", "nothing is served at this path\n"};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    beast_http::request_parser<beast_http::empty_body> parser;
    parser.header_limit(static_cast<std::uint32_t>(http::HttpLimits {}.headerBytes));
    boost::system::error_code error;
    parser.put(boost::asio::buffer(data, size), error);
    if (error || !parser.is_header_done())
        return 0;
    const auto checked = http::CheckRequest(parser.get().base());
    if (const auto* refusal = std::get_if<http::Refusal>(&checked)) {
        CheckReply(http::ReplyBytes(refusal->status, "text/plain; charset=utf-8", refusal->reason, true, false),
                   refusal->status);
        return 0;
    }
    const auto& request = std::get<http::CheckedRequest>(checked);
    const http::PageReply reply = PageFor(request);
    CheckReply(http::ReplyBytes(reply.status, reply.contentType, reply.body, true, parser.get().keep_alive()),
               reply.status);
    return 0;
}
