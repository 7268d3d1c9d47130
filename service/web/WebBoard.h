#pragma once
// The board on rmk40d's HTTP side: the overview at "/", one cabinet's board
// at /cabinet/<name>, their scripts, styles and texts, the JSON they read
// and the live stream they follow. Every answer carries a policy that lets
// the pages load nothing but their own files and be framed by nobody.

#include "service/web/BoardStore.h"
#include "service/web/LiveBoard.h"

#include "http/MetricsServer.h"

#include <memory>
#include <string>

namespace rmk40::web {

class WebBoard {
public:
    // Reads what the state folder keeps; its problems are told.
    WebBoard(const service::CabinetDirectory& cabinets, const std::string& stateFolder, LiveBoard::Problem problem,
             std::chrono::milliseconds saveEvery = std::chrono::minutes(5));
    ~WebBoard();

    // What hears the cabinets: add it to the daemon's listeners.
    std::shared_ptr<LiveBoard> listener() const { return live_; }
    // Adds the board's paths to the server.
    void serveOn(http::MetricsServer& server);
    // Stops the live side and writes what it keeps.
    void stop();

    http::HttpAnswer answer(const http::CheckedRequest& request) const;

private:
    http::HttpAnswer page(const std::string& file, const http::CheckedRequest& request) const;
    http::HttpAnswer api(const std::string& rest, const http::CheckedRequest& request) const;

    const service::CabinetDirectory& cabinets_;
    std::unique_ptr<BoardStore> store_;
    std::shared_ptr<LiveBoard> live_;
    http::MetricsServer* server_ = nullptr;
};

}  // namespace rmk40::web
