// The board's paths: what each answers, in which language, always with the
// policy that lets a page load nothing but the board's own files, and 404
// for anything else without touching a cabinet.

#include "service/web/WebBoard.h"

#include "FakeDirectory.h"
#include "http/EventStream.h"

#include <gtest/gtest.h>

namespace rmk40::test {
namespace {

using http::CheckedRequest;

// Fills the checked request directly, so no parsing of HTTP takes part. The query goes in without
// its question mark.
CheckedRequest Get(const std::string& path, const std::string& query = "",
                   std::vector<std::pair<std::string, std::string>> headers = {})
{
    CheckedRequest request;
    request.method = "GET";
    request.path = path;
    request.query = query;
    request.headers = std::move(headers);
    return request;
}

// Compares the field name exactly, upper and lower case included, and gives the first match. A
// missing field reads as empty, which fails the checks that look for a text in it.
std::string Field(const http::HttpAnswer& answer, const std::string& name)
{
    for (const auto& [field, value] : answer.headers)
        if (field == name)
            return value;
    return "";
}

// The directory is declared before the board because the board is built with it and must be
// destroyed first. The constructor's body runs after both exist, so cab1 is added to a board
// already made: it has to look cabinets up when asked. Each test gets a fresh pair.
class WebBoardTest : public ::testing::Test {
protected:
    WebBoardTest() { cabinets_.set("cab1", AnsweringReport(), "Raum <1>"); }
    FakeDirectory cabinets_;
    web::WebBoard board_ {cabinets_, "", [](const std::string&) {}};
};

TEST_F(WebBoardTest, EachPathAnswersAsDueAndAlwaysUnderThePolicy)
{
    // An unknown cabinet gives 404 under every path, while a span that is not offered for a known
    // cabinet gives 400 and names the span. The page template and a path with dots are refused
    // though they lie near files that are served. The German texts are themselves the keys, so the
    // table for "de" is empty and the one for "en" maps German to English.
    const struct {
        const char* path;
        const char* query;
        int status;
        const char* type;  // the start of the Content-Type
        const char* bodyPart;
    } cases[] = {
        {"/", "", 200, "text/html", "<title data-t=\"Schrankübersicht\">"},
        {"/cabinet/cab1", "", 200, "text/html", "id=\"lamps\""},
        {"/cabinet/cab2", "", 404, "text/plain", "no cabinet"},
        {"/cabinet/", "", 404, "text/plain", "no cabinet"},
        {"/board/board.js", "", 200, "text/javascript", "EventSource"},
        {"/board/board.css", "", 200, "text/css", "@media"},
        {"/board/overview.html", "", 404, "text/plain", ""},
        {"/board/../board.js", "", 404, "text/plain", ""},
        {"/board/nothing.js", "", 404, "text/plain", ""},
        {"/api/overview", "", 200, "application/json", "\"Raum <1>\""},
        {"/api/cabinet/cab1", "", 200, "application/json", "\"events\":[]"},
        {"/api/cabinet/cab2", "", 404, "text/plain", ""},
        {"/api/history/cab1", "span=6h", 200, "application/json", "\"points\":[]"},
        {"/api/history/cab1", "span=2h", 400, "application/json", "span"},
        {"/api/history/cab2", "span=1h", 404, "text/plain", ""},
        {"/api/texts/en", "", 200, "application/json", "\"Schrankübersicht\": \"Cabinet overview\""},
        {"/api/texts/de", "", 200, "application/json", "{}"},
        {"/api/nothing", "", 404, "text/plain", ""},
        {"/api/live", "cabinet=cab2", 404, "text/plain", ""},
    };
    for (const auto& c : cases) {
        const http::HttpAnswer answer = board_.answer(Get(c.path, c.query));
        const std::string what = std::string(c.path) + "?" + c.query;
        EXPECT_EQ(answer.status, c.status) << what;
        // Only the start is compared, which leaves room for a parameter such as the character set.
        EXPECT_EQ(answer.contentType.rfind(c.type, 0), 0u) << what << ": " << answer.contentType;
        EXPECT_NE(answer.body.find(c.bodyPart), std::string::npos) << what << ": " << answer.body.substr(0, 300);
        // Checked for each case, so the refusals with 400 and 404 need the headers as much as the
        // pages do.
        EXPECT_NE(Field(answer, "Content-Security-Policy").find("frame-ancestors 'none'"), std::string::npos) << what;
        EXPECT_EQ(Field(answer, "Content-Security-Policy").find("unsafe-inline"), std::string::npos) << what;
        EXPECT_EQ(Field(answer, "X-Content-Type-Options"), "nosniff") << what;
        // Only the live path hands out a stream; its refusal for an unknown cabinet must not open
        // one.
        EXPECT_FALSE(answer.stream) << what;
    }
    const http::HttpAnswer live = board_.answer(Get("/api/live"));
    EXPECT_EQ(live.contentType.rfind("text/event-stream", 0), 0u);
    ASSERT_TRUE(live.stream);
    // The first bytes are there as soon as the answer is, so a page has its cabinets without
    // waiting for the next report.
    EXPECT_NE(live.stream->take().bytes.find("event: snapshot\ndata: {\"cabinets\":[{"), std::string::npos);
}

TEST_F(WebBoardTest, ThePageIsInTheLanguageChosenOrAskedFor)
{
    // A cookie with a known language beats the header; an unknown one, like xx, is passed over and
    // the header decides. In the header the best weighted language the board has wins: fr is not
    // offered, so de at 0.5 beats en at 0.4, and en wins even at 0.1 when it is the only match.
    // en-GB counts as en, the field name may be in lower case, and without any match the page is
    // German.
    const struct {
        std::vector<std::pair<std::string, std::string>> headers;
        const char* language;
    } cases[] = {
        {{}, "de"},
        {{{"Accept-Language", "en-GB,en;q=0.9,de;q=0.8"}}, "en"},
        {{{"accept-language", "fr-FR, de;q=0.5, en;q=0.4"}}, "de"},
        {{{"Accept-Language", "fr, en;q=0.1"}}, "en"},
        {{{"Accept-Language", "fr"}}, "de"},
        {{{"Accept-Language", "en"}, {"Cookie", "a=b; rmk40_lang=de"}}, "de"},
        {{{"Cookie", "rmk40_lang=en"}}, "en"},
        {{{"Accept-Language", "en"}, {"Cookie", "rmk40_lang=xx"}}, "en"},
    };
    for (const auto& c : cases) {
        for (const char* path : {"/", "/cabinet/cab1"}) {
            const http::HttpAnswer answer = board_.answer(Get(path, "", c.headers));
            // Only a label for failures: the first header's value, or nothing when the case has no
            // headers.
            const std::string about = std::string(path) + " " + (c.headers.empty() ? "" : c.headers[0].second);
            EXPECT_EQ(Field(answer, "Content-Language"), c.language) << about;
            // The page's own lang attribute must agree with the header, so both are checked
            // against the same expected language.
            EXPECT_NE(answer.body.find(std::string("<html lang=\"") + c.language + "\">"), std::string::npos) << about;
            // The same address gives different pages, so a cache must be told which request field
            // the choice depends on, or it could hand one reader's language to another.
            EXPECT_NE(Field(answer, "Vary").find("Accept-Language"), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace rmk40::test
