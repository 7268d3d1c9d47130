// The checks of a parsed request's header on their own, whatever the parser
// before them lets through: each framing a proxy could read otherwise is
// refused, and a path is decoded or refused, never guessed.

#include "http/HttpRequestCheck.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace rmk40::http {
namespace {

namespace http = boost::beast::http;

// Builds request headers in memory and hands them to CheckRequest, with no socket or parser
// between, so that even combinations a parser would reject reach the checks. The result holds
// either a Refusal with its status or a CheckedRequest with the decoded path, the raw query and
// the HEAD flag.
TEST(HttpRequestCheck, RefusesEveryAmbiguousFramingAndBadPath)
{
    const struct {
        http::verb method;
        const char* target;
        // A list of pairs, not a map, because repeated names are part of what is tested.
        std::vector<std::pair<const char*, const char*>> fields;
        int status;  // 0: served
    } cases[] = {
        {http::verb::get, "/metrics", {}, 0},
        {http::verb::head, "/metrics", {{"Content-Length", "0"}}, 0},
        {http::verb::get, "/metrics", {{"Content-Length", "52"}, {"Content-Length", "0"}}, 400},
        {http::verb::get, "/metrics", {{"Content-Length", "0"}, {"Content-Length", "0"}}, 400},
        {http::verb::get, "/metrics", {{"Content-Length", "52"}, {"Transfer-Encoding", "chunked"}}, 400},
        {http::verb::get, "/metrics", {{"Transfer-Encoding", "identity"}}, 400},
        {http::verb::get, "/metrics", {{"Content-Length", "52, 0"}}, 400},
        {http::verb::get, "/metrics", {{"Content-Length", "+52"}}, 400},
        {http::verb::get, "/metrics", {{"Content-Length", ""}}, 400},
        {http::verb::get, "/metrics", {{"Content-Length", "5"}}, 413},
        {http::verb::post, "/metrics", {{"Content-Length", "5"}}, 405},
        {http::verb::post, "/metrics", {{"Transfer-Encoding", "chunked"}}, 400},
        {http::verb::options, "*", {}, 405},
        {http::verb::get, "http://example.org/metrics", {}, 400},
        {http::verb::get, "/metrics%00", {}, 400},
        {http::verb::get, "/metrics%0", {}, 400},
        {http::verb::get, "/metrics%g0", {}, 400},
    };
    // Framing is judged before the method: a chunked POST gets 400, while a POST with a plain
    // length of 5 gets 405. On a GET that same length gives 413.
    for (const auto& c : cases) {
        http::request_header<> header;
        header.method(c.method);
        header.target(c.target);
        // insert keeps an earlier field of the same name, where set would replace it and the
        // duplicate Content-Length cases would test nothing.
        for (const auto& [name, value] : c.fields)
            header.insert(name, value);
        const auto checked = CheckRequest(header);
        const int status = std::holds_alternative<Refusal>(checked) ? std::get<Refusal>(checked).status : 0;
        EXPECT_EQ(status, c.status) << c.target << " " << (c.fields.empty() ? "" : c.fields.front().second);
    }
}

TEST(HttpRequestCheck, ThePathIsDecodedAndTheQueryKeptAsSent)
{
    http::request_header<> header;
    header.method(http::verb::get);
    // %62 is "b", so the path becomes "/probe", while %20 in the query stays encoded for whoever
    // splits the parameters later.
    header.target("/pro%62e?target=a%20b&x=1");
    const auto checked = CheckRequest(header);
    ASSERT_TRUE(std::holds_alternative<CheckedRequest>(checked));
    EXPECT_EQ(std::get<CheckedRequest>(checked).path, "/probe");
    EXPECT_EQ(std::get<CheckedRequest>(checked).query, "target=a%20b&x=1");
    EXPECT_FALSE(std::get<CheckedRequest>(checked).head);
}

}  // namespace
}  // namespace rmk40::http
