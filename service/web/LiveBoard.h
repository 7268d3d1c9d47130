#pragma once
// The board's live side: hears every published report and event of the
// cabinets (on their poll threads, where it only queues them), and on a
// thread of its own keeps the store, works out what changed and sends that
// to every open live page. Pages never cause a device exchange: they get
// what the poll threads published, nothing else.

#include "service/web/BoardStore.h"

#include "service/CabinetEvents.h"
#include "service/CabinetReport.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

namespace rmk40::http {
class EventStream;
}  // namespace rmk40::http

namespace rmk40::web {

class LiveBoard final : public service::CabinetListener {
public:
    using Problem = std::function<void(const std::string&)>;

    // The store is written every `saveEvery` and told its problems.
    LiveBoard(const service::CabinetDirectory& cabinets, BoardStore& store, std::chrono::milliseconds saveEvery,
              Problem problem);
    ~LiveBoard() override;

    void published(const std::string& cabinet, const std::shared_ptr<const service::CabinetReport>& report) override;
    void happened(const service::CabinetEvent& event) override;

    // Sends the stream the state of every cabinet (or of the one named, with
    // its event lines), then each change as it comes.
    void subscribe(const std::shared_ptr<http::EventStream>& stream, const std::optional<std::string>& cabinet);
    // Every cabinet's state now, by name.
    nlohmann::json overview() const;
    std::optional<nlohmann::json> cabinet(const std::string& name) const;

    // Ends the thread after what is queued, and writes the store.
    void stop();

    std::size_t streamCount() const;

private:
    struct Report {
        std::string cabinet;
        std::shared_ptr<const service::CabinetReport> report;
    };
    using Item = std::variant<Report, service::CabinetEvent>;
    struct Subscriber {
        std::shared_ptr<http::EventStream> stream;
        std::optional<std::string> cabinet;
    };

    void run();
    void handle(const Report& report);
    void handle(const service::CabinetEvent& event);
    void sendLocked(const std::string& cabinet, const std::string& bytes);
    nlohmann::json stateLocked(const service::CabinetView& view) const;
    void save();

    const service::CabinetDirectory& cabinets_;
    BoardStore& store_;
    const std::chrono::milliseconds saveEvery_;
    Problem problem_;

    std::mutex queueMutex_;
    std::condition_variable queued_;
    std::deque<Item> queue_;
    bool stopping_ = false;

    mutable std::mutex liveMutex_;  // the states and the subscribers
    std::map<std::string, nlohmann::json> states_;
    std::vector<Subscriber> subscribers_;

    std::thread thread_;
};

}  // namespace rmk40::web
