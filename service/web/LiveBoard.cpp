/*
 * Passes reports and events from the threads that produce them to the pages that watch. published
 * and happened only queue; one worker thread in run stores each item, updates the cached states
 * and sends the change to the subscribers, and also saves the store at intervals. queueMutex_
 * guards the queue and the stop flag, liveMutex_ the cached states and subscribers, and the two
 * are never held together. The store's own lock may be taken under liveMutex_, never the other way
 * round.
 */
#include "service/web/LiveBoard.h"

#include "service/web/CabinetState.h"

#include "http/EventStream.h"

#include <algorithm>

namespace rmk40::web {

using nlohmann::json;

namespace {

// A poll thread that outruns the board (it never should) does not make the
// queue grow without end: the oldest reports go, events stay.
constexpr std::size_t kMaxQueued = 10000;

}  // namespace

LiveBoard::LiveBoard(const service::CabinetDirectory& cabinets, BoardStore& store, std::chrono::milliseconds saveEvery,
                     Problem problem)
    : cabinets_(cabinets), store_(store), saveEvery_(saveEvery), problem_(std::move(problem))
{
    // Started in the body, when all members are constructed, because run uses them at once.
    thread_ = std::thread([this] { run(); });
}

LiveBoard::~LiveBoard()
{
    stop();
}

void LiveBoard::published(const std::string& cabinet, const std::shared_ptr<const service::CabinetReport>& report)
{
    {
        std::lock_guard lock(queueMutex_);
        if (queue_.size() >= kMaxQueued) {
            const auto oldest = std::find_if(queue_.begin(), queue_.end(),
                                             [](const Item& item) { return std::holds_alternative<Report>(item); });
            // If the queue holds nothing but events, none is dropped and it grows past the limit.
            if (oldest != queue_.end())
                queue_.erase(oldest);
        }
        queue_.push_back(Report {cabinet, report});
    }
    queued_.notify_one();
}

void LiveBoard::happened(const service::CabinetEvent& event)
{
    {
        std::lock_guard lock(queueMutex_);
        queue_.push_back(event);
    }
    queued_.notify_one();
}

void LiveBoard::stop()
{
    {
        std::lock_guard lock(queueMutex_);
        if (stopping_ && !thread_.joinable())
            return;
        stopping_ = true;
    }
    queued_.notify_one();
    // The worker is joined before the streams end, so what is still queued reaches the pages.
    // liveMutex_ must not be held here: the worker takes it in handle, and the join would wait
    // forever.
    if (thread_.joinable())
        thread_.join();
    std::lock_guard lock(liveMutex_);
    for (const Subscriber& subscriber : subscribers_)
        subscriber.stream->end();
    subscribers_.clear();
}

void LiveBoard::run()
{
    auto nextSave = std::chrono::steady_clock::now() + saveEvery_;
    for (;;) {
        std::deque<Item> items;
        bool stopping = false;
        {
            std::unique_lock lock(queueMutex_);
            queued_.wait_until(lock, nextSave, [this] { return stopping_ || !queue_.empty(); });
            // Takes the whole queue at once, so producers wait only for a swap and not for the
            // sending. The stop flag is read under the same lock, so everything queued before stop
            // is handled before the last save.
            items.swap(queue_);
            stopping = stopping_;
        }
        for (const Item& item : items)
            std::visit([this](const auto& it) { handle(it); }, item);
        if (stopping) {
            save();
            return;
        }
        // Checked after each batch too, so a steady flow of reports cannot put off the save.
        if (std::chrono::steady_clock::now() >= nextSave) {
            save();
            nextSave = std::chrono::steady_clock::now() + saveEvery_;
        }
    }
}

void LiveBoard::save()
{
    // problem_ runs on the worker thread, so it must not call stop, which would make the thread
    // join itself.
    for (const std::string& problem : store_.save())
        problem_(problem);
}

// The caller holds liveMutex_. The cached state is used only while its description matches the
// view's; after a change, or before the first report, the state is built anew.
json LiveBoard::stateLocked(const service::CabinetView& view) const
{
    const auto found = states_.find(view.name);
    if (found != states_.end() && found->second.value("description", "") == view.description)
        return found->second;
    return CabinetState(view);
}

void LiveBoard::handle(const Report& report)
{
    const std::optional<HistorySample> sample = store_.addReport(report.cabinet, *report.report);
    service::CabinetView view {report.cabinet, "", report.report};
    if (const auto known = cabinets_.find(report.cabinet))
        view.description = known->description;
    json state = CabinetState(view);
    std::lock_guard lock(liveMutex_);
    json& before = states_[report.cabinet];
    // Compared before the new state is moved in. For a cabinet's first report `before` is null, so
    // every key is sent.
    json changed = ChangedKeys(before, state);
    before = std::move(state);
    if (sample)
        changed["sample"] = SampleJson(*sample);
    sendLocked(report.cabinet, http::SseEvent("cabinet", JsonText(changed)));
}

void LiveBoard::handle(const service::CabinetEvent& event)
{
    // Stored before liveMutex_ is taken, so a page that subscribes in between finds the line in
    // its snapshot and misses nothing.
    const std::optional<EventLine> line = store_.addEvent(event);
    if (!line)
        return;
    const json message = {{"name", event.cabinet}, {"line", EventJson(*line)}};
    std::lock_guard lock(liveMutex_);
    sendLocked(event.cabinet, http::SseEvent("event", JsonText(message)));
}

void LiveBoard::sendLocked(const std::string& cabinet, const std::string& bytes)
{
    // Sending is done inside the test for removal: a stream that refuses the bytes is dropped. A
    // subscriber to another cabinet gets nothing and is only checked for still being open.
    std::erase_if(subscribers_, [&](const Subscriber& subscriber) {
        if (subscriber.cabinet && *subscriber.cabinet != cabinet)
            return !subscriber.stream->open();
        return !subscriber.stream->send(bytes);
    });
}

void LiveBoard::subscribe(const std::shared_ptr<http::EventStream>& stream, const std::optional<std::string>& cabinet)
{
    json states = json::array();
    json events;
    // Held from building the snapshot until the subscriber is listed, so no update can fall
    // between the two.
    std::lock_guard lock(liveMutex_);
    for (const service::CabinetView& view : cabinets_.cabinets())
        if (!cabinet || view.name == *cabinet)
            states.push_back(stateLocked(view));
    json snapshot = {{"cabinets", states}};
    if (cabinet)
        snapshot["events"] = store_.events(*cabinet);
    // The page's reconnects wait this long between tries.
    std::string bytes = "retry: 3000\n";
    bytes += http::SseEvent("snapshot", JsonText(snapshot));
    // A stream that already fails on the snapshot is never listed.
    if (stream->send(bytes))
        subscribers_.push_back({stream, cabinet});
}

json LiveBoard::overview() const
{
    json states = json::array();
    std::lock_guard lock(liveMutex_);
    for (const service::CabinetView& view : cabinets_.cabinets())
        states.push_back(stateLocked(view));
    return states;
}

std::optional<json> LiveBoard::cabinet(const std::string& name) const
{
    const std::optional<service::CabinetView> view = cabinets_.find(name);
    if (!view)
        return std::nullopt;
    std::lock_guard lock(liveMutex_);
    return stateLocked(*view);
}

// A closed stream still counts until the next send removes it.
std::size_t LiveBoard::streamCount() const
{
    std::lock_guard lock(liveMutex_);
    return subscribers_.size();
}

}  // namespace rmk40::web
