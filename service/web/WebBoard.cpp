/*
 * Answers the board's HTTP paths from embedded files, the LiveBoard's current state and the
 * BoardStore's events and history. serveOn registers one handler for "/" and three prefixes;
 * answer() splits them, and page() and api() build most of the replies, with headers that pass
 * through Guarded(). The store is loaded before the LiveBoard is made on top of it, and the live
 * side is stopped before either goes.
 */
#include "service/web/WebBoard.h"

#include "service/web/EmbeddedFiles.h"
#include "service/web/PageHeaders.h"
#include "service/web/PageLanguage.h"

#include "http/EventStream.h"
#include "http/UrlDecoding.h"

#include <map>

namespace rmk40::web {

using http::CheckedRequest;
using http::HttpAnswer;
using nlohmann::json;

namespace {

constexpr const char* kJsonType = "application/json; charset=utf-8";
constexpr const char* kTextType = "text/plain; charset=utf-8";

HttpAnswer Json(const json& body, int status = 200)
{
    return {status, kJsonType, JsonText(body), Guarded({{"Cache-Control", "no-store"}}), nullptr};
}

HttpAnswer NotFound(const std::string& what)
{
    return {404, kTextType, what + "\n", Guarded(), nullptr};
}

// The type goes by the last dot, so "a.min.js" counts as ".js". A name with no dot, or an ending
// the table lacks, goes out as plain bytes.
std::string TypeOf(const std::string& file)
{
    static const std::map<std::string, std::string> types {
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
        {".json", kJsonType},
        {".svg", "image/svg+xml"},
    };
    const auto dot = file.rfind('.');
    const auto found = dot == std::string::npos ? types.end() : types.find(file.substr(dot));
    return found == types.end() ? "application/octet-stream" : found->second;
}

// A missing span means 1h; nullopt marks one that was given but isn't offered, which api() turns
// into a 400.
std::optional<std::chrono::seconds> SpanOf(const std::string& query)
{
    const std::string span = http::QueryParameter(query, "span").value_or("1h");
    if (span == "1h")
        return std::chrono::hours(1);
    if (span == "6h")
        return std::chrono::hours(6);
    if (span == "24h")
        return std::chrono::hours(24);
    return std::nullopt;
}

}  // namespace

WebBoard::WebBoard(const service::CabinetDirectory& cabinets, const std::string& stateFolder,
                   LiveBoard::Problem problem, std::chrono::milliseconds saveEvery)
    : cabinets_(cabinets), store_(std::make_unique<BoardStore>(stateFolder))
{
    // Told before the LiveBoard is made, as `problem` is moved into it below and couldn't be
    // called afterwards.
    for (const std::string& loadProblem : store_->load())
        problem(loadProblem);
    live_ = std::make_shared<LiveBoard>(cabinets_, *store_, saveEvery, std::move(problem));
}

WebBoard::~WebBoard()
{
    // A listener may share the LiveBoard and keep it past this object, but the store it was given
    // dies here, so it is stopped first.
    stop();
}

void WebBoard::stop()
{
    live_->stop();
}

void WebBoard::serveOn(http::MetricsServer& server)
{
    server_ = &server;
    // The handler holds a bare `this`, so the server must take no more requests once the board is
    // gone.
    const auto handler = [this](const CheckedRequest& request) { return answer(request); };
    server.addHandler("/", handler);
    server.addPrefix("/cabinet/", handler);
    server.addPrefix("/board/", handler);
    server.addPrefix("/api/", handler);
}

HttpAnswer WebBoard::answer(const CheckedRequest& request) const
{
    const std::string& path = request.path;
    if (path == "/")
        return page("overview.html", request);
    if (path.rfind("/cabinet/", 0) == 0) {
        if (!cabinets_.find(path.substr(9)))
            return NotFound("no cabinet of that name");
        return page("cabinet.html", request);
    }
    if (path.rfind("/board/", 0) == 0) {
        const std::string file = path.substr(7);
        const EmbeddedFile* embedded = FindEmbedded(file);
        // HTML is refused here since the pages go out through page(), which sets their language:
        // /board/cabinet.html gives 404.
        if (!embedded || file.find('/') != std::string::npos || TypeOf(file).rfind("text/html", 0) == 0)
            return NotFound("nothing is served at this path");
        return {200, TypeOf(file), std::string(embedded->bytes), Guarded({{"Cache-Control", "no-cache"}}), nullptr};
    }
    // Of the registered paths only "/api/" is left here. A direct caller must keep to them too:
    // substr throws on a path shorter than five characters.
    return api(path.substr(5), request);
}

// The page's language is set on its root element; its script translates
// the German texts from the dictionary.
HttpAnswer WebBoard::page(const std::string& file, const CheckedRequest& request) const
{
    const EmbeddedFile* embedded = FindEmbedded(file);
    if (!embedded)
        return NotFound("nothing is served at this path");
    const std::string language = PageLanguage(request);
    std::string body(embedded->bytes);
    const std::string marker = "lang=\"de\"";
    // Only the first marker is replaced, lang="de" becoming lang="en" for an English reader; a
    // page without it goes out unchanged.
    if (const auto at = body.find(marker); at != std::string::npos)
        body.replace(at, marker.size(), "lang=\"" + language + "\"");
    return {
        200, "text/html; charset=utf-8", std::move(body),
        Guarded({{"Content-Language", language}, {"Vary", "Accept-Language, Cookie"}, {"Cache-Control", "no-cache"}}),
        nullptr};
}

HttpAnswer WebBoard::api(const std::string& rest, const CheckedRequest& request) const
{
    if (rest == "overview")
        return Json(live_->overview());
    if (rest == "live") {
        const std::optional<std::string> cabinet = http::QueryParameter(request.query, "cabinet");
        if (cabinet && !cabinets_.find(*cabinet))
            return NotFound("no cabinet of that name");
        // Before serveOn there is no server to make the stream, so answer() called on its own gets
        // an unattached one.
        auto stream = server_ ? server_->newStream() : std::make_shared<http::EventStream>();
        // A HEAD request gets the headers alone; subscribing its stream would feed a client that
        // reads no body.
        if (!request.head)
            live_->subscribe(stream, cabinet);
        return {200, "text/event-stream; charset=utf-8", "", Guarded(), stream};
    }
    if (rest == "texts/en" || rest == "texts/de") {
        const EmbeddedFile* texts = FindEmbedded("web_en.json");
        // The pages are written in German, so "de" needs no dictionary and gets an empty object,
        // as "en" does if the file isn't found.
        return {200, kJsonType, rest == "texts/de" || !texts ? "{}" : std::string(texts->bytes),
                Guarded({{"Cache-Control", "no-cache"}}), nullptr};
    }
    if (rest.rfind("cabinet/", 0) == 0) {
        const std::string name = rest.substr(8);
        std::optional<json> state = live_->cabinet(name);
        if (!state)
            return NotFound("no cabinet of that name");
        (*state)["events"] = store_->events(name);
        return Json(*state);
    }
    if (rest.rfind("history/", 0) == 0) {
        const std::string name = rest.substr(8);
        if (!cabinets_.find(name))
            return NotFound("no cabinet of that name");
        const std::optional<std::chrono::seconds> span = SpanOf(request.query);
        if (!span)
            return Json({{"error", "span is 1h, 6h or 24h"}}, 400);
        return Json(store_->history(name, *span, std::chrono::system_clock::now()));
    }
    return NotFound("nothing is served at this path");
}

}  // namespace rmk40::web
