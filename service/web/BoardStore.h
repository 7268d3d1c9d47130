#pragma once
// What the board keeps of each cabinet beyond its latest report: the history
// of its answered ticks over a day and its event lines (alarm begin and end
// with the event log's texts, lost and regained), newest first. Both are
// bounded and kept under the daemon's state directory, each in a file of
// its own, written by replacing the file at once, so that a restart loses
// at most what came since the last write.

#include "service/web/HistoryRing.h"

#include "service/web/CabinetState.h"

#include "service/CabinetEvents.h"
#include "service/CabinetReport.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace rmk40::web {

struct EventLine {
    std::int64_t when = 0;  // ms since the epoch
    std::string kind;       // "lost", "regained", "begins", "ends"
    std::string source;     // the alarm source's machine name; empty else
    std::string name;       // the input's name, UTF-8
    std::string text;       // the event log's text, UTF-8
};

nlohmann::json EventJson(const EventLine& line);

class BoardStore {
public:
    static constexpr std::size_t kMaxEventLines = 500;  // per cabinet
    static constexpr std::size_t kChartPoints = 360;

    // An empty folder keeps nothing across restarts.
    explicit BoardStore(std::string folder);

    // Reads both files; a problem is told and the broken file set aside
    // (renamed to ".broken"), never overwritten. A gap is marked at the
    // start: the daemon did not run before.
    std::vector<std::string> load();
    // Writes both files; a problem is told (the last good files stay).
    std::vector<std::string> save() const;

    // A tick's report: its answer becomes a sample (once per answer), a
    // report without answer a gap. The sample added, if one was.
    std::optional<HistorySample> addReport(const std::string& cabinet, const service::CabinetReport& report);
    // The event's line, if it is one the board shows.
    std::optional<EventLine> addEvent(const service::CabinetEvent& event);

    // The last `span` before `now`, decimated for a chart.
    nlohmann::json history(const std::string& cabinet, std::chrono::seconds span,
                           std::chrono::system_clock::time_point now) const;
    nlohmann::json events(const std::string& cabinet) const;

    std::string historyPath() const;
    std::string eventsPath() const;

    // Only for filling in benchmarks and tests.
    void addSample(const std::string& cabinet, const HistorySample& sample);

private:
    struct Cabinet {
        HistoryRing ring;
        std::deque<EventLine> events;  // newest first
        std::optional<std::chrono::system_clock::time_point> lastSample;
    };
    std::string loadHistory(const std::string& bytes);
    std::string loadEvents(const std::string& text);

    std::string folder_;
    mutable std::mutex mutex_;
    std::map<std::string, Cabinet> cabinets_;
};

nlohmann::json SampleJson(const HistorySample& sample);

}  // namespace rmk40::web
