/*
 * Keeps every cabinet's samples and event lines in memory and carries them over a restart in two
 * files. One mutex guards the cabinet map: reports and events go in under it, the chart and the
 * line list are read under it, and save copies everything into buffers under it before it writes
 * to disk. The binary history has no field names, so what save puts and what loadHistory takes
 * must match in order and width. load replaces the ring or lines of each cabinet it reads, so it
 * belongs before the first report or event.
 */
#include "service/web/BoardStore.h"

#include "app/settings/FileReplace.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace rmk40::web {

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

constexpr char kHistoryMagic[8] = {'R', 'M', 'K', '4', '0', 'W', 'H', '1'};
constexpr std::size_t kMaxName = 1024;
constexpr mode_t kFileMode = 0600;

// A time before the epoch becomes 0. Cast straight to unsigned, -1 would be 4294967295, a time so
// late that the ring would refuse every ordinary sample after it.
std::uint32_t Seconds(std::chrono::system_clock::time_point when)
{
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(when.time_since_epoch()).count();
    return seconds < 0 ? 0 : static_cast<std::uint32_t>(seconds);
}

// Writes the lowest byte first whatever the machine's own order: 258 in 2 bytes becomes 02 01.
// Bits above the given number of bytes are dropped.
void PutInt(std::string& out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

// Reads little-endian integers off the front of the bytes; false past the end.
struct Reader {
    const std::string& bytes;
    std::size_t at = 0;
    bool take(std::uint64_t& value, int count)
    {
        // Subtracting avoids an overflow in at + count, but holds only while `at` is not past the
        // end. loadHistory therefore checks a name's length before it moves `at` on by hand.
        if (bytes.size() - at < static_cast<std::size_t>(count))
            return false;
        value = 0;
        // The step through unsigned char keeps a byte of 0xFF at 255; where char is signed it
        // would otherwise widen to -1 and set all the higher bits.
        for (int i = 0; i < count; ++i)
            value |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
        at += static_cast<std::size_t>(count);
        return true;
    }
};

// Nothing returned with `problem` still empty means there is no such file, which load takes as an
// ordinary first start. A file that is there but does not open fills `problem`.
std::optional<std::string> ReadWhole(const std::string& path, std::string& problem)
{
    std::error_code error;
    if (!fs::exists(path, error))
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        problem = path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A file we cannot read is kept for a person to look at, out of the way of
// the next write.
void SetAside(const std::string& path)
{
    std::error_code ignored;
    // With the error code given, a failed rename does not throw and load goes on. An older
    // ".broken" file of the same name is replaced, so only the latest is kept.
    fs::rename(path, path + ".broken", ignored);
}

// An empty result tells addEvent that the board does not show this kind. The words also go into
// the event file, so lines saved earlier keep the old word if one is changed here.
std::string KindOf(service::CabinetEvent::Kind kind)
{
    using Kind = service::CabinetEvent::Kind;
    switch (kind) {
    case Kind::StoppedAnswering: return "lost";
    case Kind::AnsweringAgain: return "regained";
    case Kind::AlarmBegins: return "begins";
    case Kind::AlarmEnds: return "ends";
    case Kind::Answering:
    case Kind::ReactionNotStarted: break;
    }
    return "";
}

// The sample's marker for "no value" becomes null, so that a chart never gets -32768 as a reading.
json Number(std::int16_t value)
{
    return value == HistorySample::kNone ? json() : json(value);
}

json Rounded(const std::optional<double>& value)
{
    if (!value)
        return nullptr;
    // Rounds to one decimal, halves away from zero, because the cast cuts off the fraction: 21.25
    // gives 212.5 + 0.5 = 213 and so 21.3, while -0.25 gives -2.5 - 0.5 = -3 and so -0.3.
    return static_cast<double>(static_cast<long>(*value * 10 + (*value < 0 ? -0.5 : 0.5))) / 10;
}

std::string SaveProblem(const std::string& path, int error)
{
    return path + ": cannot write: " + std::strerror(error);
}

}  // namespace

// Serves both the pages and the event file. An empty source or name is left out, and loadEvents
// reads a missing one back as empty.
json EventJson(const EventLine& line)
{
    json out = {{"when", line.when}, {"kind", line.kind}, {"text", line.text}};
    if (!line.source.empty())
        out["source"] = line.source;
    if (!line.name.empty())
        out["name"] = line.name;
    return out;
}

// Has the same shape as the points of history: a time alone is a gap, otherwise the time,
// temperature, humidity and three phases follow in that order. The seconds are widened first,
// since 1700000000 * 1000 does not fit in 32 bits.
json SampleJson(const HistorySample& sample)
{
    if (sample.gap)
        return json::array({static_cast<std::int64_t>(sample.seconds) * 1000});
    return json::array({static_cast<std::int64_t>(sample.seconds) * 1000, Number(sample.temperature),
                        Number(sample.humidity), Number(sample.phases[0]), Number(sample.phases[1]),
                        Number(sample.phases[2])});
}

BoardStore::BoardStore(std::string folder) : folder_(std::move(folder))
{
}

std::string BoardStore::historyPath() const
{
    return folder_.empty() ? "" : (fs::path(folder_) / "board-history.bin").string();
}

std::string BoardStore::eventsPath() const
{
    return folder_.empty() ? "" : (fs::path(folder_) / "board-events.json").string();
}

std::optional<HistorySample> BoardStore::addReport(const std::string& name, const service::CabinetReport& report)
{
    std::lock_guard lock(mutex_);
    Cabinet& cabinet = cabinets_[name];
    const Snapshot* reading = report.current();
    const auto now = std::chrono::system_clock::now();
    if (!reading) {
        // A long outage costs one sample, because addGap does nothing when the ring already ends
        // in a gap or is empty.
        cabinet.ring.addGap(Seconds(now));
        return std::nullopt;
    }
    const auto when = report.status.lastSuccess.value_or(now);
    // The time of the last success identifies an answer: a report that repeats it carries nothing
    // new, and adding it again would weigh that answer twice in the chart's means.
    if (cabinet.lastSample && *cabinet.lastSample == when)
        return std::nullopt;
    cabinet.lastSample = when;
    HistorySample sample;
    sample.seconds = Seconds(when);
    if (reading->Temperature)
        sample.temperature = static_cast<std::int16_t>(*reading->Temperature);
    if (reading->Humidity)
        sample.humidity = static_cast<std::int16_t>(*reading->Humidity);
    // A phase the cabinet marks absent stays kNone even if a value came with it, as in
    // CabinetState.
    for (std::size_t i = 0; i < 3; ++i)
        if (reading->Phases[i] && !(reading->StatusAnswered() && reading->Status.PhaseAbsent(static_cast<int>(i))))
            sample.phases[i] = static_cast<std::int16_t>(*reading->Phases[i]);
    cabinet.ring.add(sample);
    // The day is measured back from this sample, so while a cabinet does not answer its old
    // samples stay.
    cabinet.ring.trim(sample.seconds);
    return sample;
}

// Skips the check for repeated answers and the trimming that addReport does; only the ring's own
// bound on its size applies.
void BoardStore::addSample(const std::string& cabinet, const HistorySample& sample)
{
    std::lock_guard lock(mutex_);
    cabinets_[cabinet].ring.add(sample);
}

std::optional<EventLine> BoardStore::addEvent(const service::CabinetEvent& event)
{
    const std::string kind = KindOf(event.kind);
    if (kind.empty())
        return std::nullopt;
    // The event log's line without the separator after its time.
    const std::string text = event.text.substr(event.text.rfind(": ", 0) == 0 ? 2 : 0);
    EventLine line {EpochMilliseconds(event.when), kind, event.source ? std::string(event.source->MachineName) : "",
                    event.name, text};
    std::lock_guard lock(mutex_);
    auto& lines = cabinets_[event.cabinet].events;
    // The newest line is in front, so dropping from the back loses the oldest. save writes this
    // order and loadEvents relies on it.
    lines.push_front(line);
    while (lines.size() > kMaxEventLines)
        lines.pop_back();
    return line;
}

json BoardStore::history(const std::string& name, std::chrono::seconds span,
                         std::chrono::system_clock::time_point now) const
{
    const std::uint32_t to = Seconds(now);
    // A span that reaches back past the epoch starts at 0; the unsigned subtraction would
    // otherwise wrap to a start far in the future.
    const std::uint32_t from = to > span.count() ? to - static_cast<std::uint32_t>(span.count()) : 0;
    json points = json::array();
    {
        std::lock_guard lock(mutex_);
        const auto found = cabinets_.find(name);
        // An unknown cabinet gives an empty list of points, not an error, and looking it up
        // creates no entry.
        if (found != cabinets_.end())
            for (const HistoryPoint& point : found->second.ring.points(from, to, kChartPoints)) {
                if (point.gap) {
                    points.push_back(json::array({point.seconds * 1000}));
                    continue;
                }
                points.push_back(
                    json::array({point.seconds * 1000, Rounded(point.temperature), Rounded(point.humidity),
                                 Rounded(point.phases[0]), Rounded(point.phases[1]), Rounded(point.phases[2])}));
            }
    }
    return {{"name", name},
            {"from", static_cast<std::int64_t>(from) * 1000},
            {"to", static_cast<std::int64_t>(to) * 1000},
            {"points", points}};
}

json BoardStore::events(const std::string& name) const
{
    json lines = json::array();
    std::lock_guard lock(mutex_);
    const auto found = cabinets_.find(name);
    if (found != cabinets_.end())
        for (const EventLine& line : found->second.events)
            lines.push_back(EventJson(line));
    return lines;
}

std::vector<std::string> BoardStore::save() const
{
    std::vector<std::string> problems;
    if (folder_.empty())
        return problems;
    std::error_code made;
    fs::create_directories(folder_, made);
    // Sets the folder to its owner's rights alone, also when it already existed with wider ones.
    fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::replace, made);
    std::string history(kHistoryMagic, sizeof kHistoryMagic);
    json events = json::object();
    {
        // Both buffers are filled under one lock, so the two files describe the same moment. The
        // lock ends before the writing, so a slow disk does not hold up addReport or addEvent.
        std::lock_guard lock(mutex_);
        // After the magic comes the number of cabinets in 4 bytes, then for each a name length in
        // 2, the name, a sample count in 4 and 16 bytes for each sample.
        PutInt(history, cabinets_.size(), 4);
        for (const auto& [name, cabinet] : cabinets_) {
            PutInt(history, name.size(), 2);
            history += name;
            PutInt(history, cabinet.ring.size(), 4);
            for (const HistorySample& s : cabinet.ring.samples()) {
                PutInt(history, s.seconds, 4);
                // Negative values are stored by their 16-bit pattern: -5 as 65531, kNone as 32768.
                // The casts in loadHistory turn them back.
                PutInt(history, static_cast<std::uint16_t>(s.temperature), 2);
                PutInt(history, static_cast<std::uint16_t>(s.humidity), 2);
                for (const std::int16_t phase : s.phases)
                    PutInt(history, static_cast<std::uint16_t>(phase), 2);
                PutInt(history, s.gap, 1);
                // Fills the sample up to 16 bytes, the size loadHistory uses to check a sample
                // count against the bytes left.
                PutInt(history, 0, 1);
            }
            json lines = json::array();
            for (const EventLine& line : cabinet.events)
                lines.push_back(EventJson(line));
            events[name] = lines;
        }
    }
    int error = 0;
    // The files are replaced independently: if this one fails, the events are still written and
    // each failure is reported by itself.
    if (!ReplaceFileAtomically(historyPath(), history, kFileMode, {}, &error))
        problems.push_back(SaveProblem(historyPath(), error));
    const std::string text = JsonText(json {{"version", 1}, {"cabinets", events}});
    if (!ReplaceFileAtomically(eventsPath(), text, kFileMode, {}, &error))
        problems.push_back(SaveProblem(eventsPath(), error));
    return problems;
}

std::vector<std::string> BoardStore::load()
{
    std::vector<std::string> problems;
    if (folder_.empty())
        return problems;
    // Each reader locks mutex_ itself, so the lock must not be held around this loop: a std::mutex
    // cannot be taken twice by one thread.
    const std::pair<std::string, std::string (BoardStore::*)(const std::string&)> files[]
        = {{historyPath(), &BoardStore::loadHistory}, {eventsPath(), &BoardStore::loadEvents}};
    for (const auto& [path, reader] : files) {
        RemoveStrayTemporaryFiles(path);
        std::string problem;
        const std::optional<std::string> bytes = ReadWhole(path, problem);
        if (bytes)
            problem = (this->*reader)(*bytes);
        if (!problem.empty()) {
            SetAside(path);
            problems.push_back(path + ": " + problem + " (set aside as " + path + ".broken)");
        }
    }
    const std::uint32_t now = Seconds(std::chrono::system_clock::now());
    std::lock_guard lock(mutex_);
    for (auto& [name, cabinet] : cabinets_) {
        // Trimming comes first: a ring with nothing from the last day is then empty, and addGap
        // adds nothing to it.
        cabinet.ring.trim(now);
        cabinet.ring.addGap(now);
    }
    return problems;
}

// Returns an empty text on success. Everything is read into a local map first, so a file that
// turns out garbled halfway leaves cabinets_ as it was.
std::string BoardStore::loadHistory(const std::string& bytes)
{
    if (bytes.compare(0, sizeof kHistoryMagic, kHistoryMagic, sizeof kHistoryMagic) != 0)
        return "not a history file of this program";
    Reader in {bytes, sizeof kHistoryMagic};
    std::uint64_t count = 0;
    if (!in.take(count, 4))
        return "cut short";
    std::map<std::string, HistoryRing> read;
    for (std::uint64_t c = 0; c < count; ++c) {
        std::uint64_t length = 0, samples = 0;
        if (!in.take(length, 2) || length > kMaxName || bytes.size() - in.at < length)
            return "cut short or garbled";
        std::string name = bytes.substr(in.at, length);
        in.at += length;
        // Dividing the bytes left by 16 checks the count without a product that could overflow:
        // with 40 bytes left, 2 samples pass and 3 do not.
        if (!in.take(samples, 4) || samples > HistoryRing::kMaxSamples || (bytes.size() - in.at) / 16 < samples)
            return "cut short or garbled";
        HistoryRing& ring = read[name];
        for (std::uint64_t i = 0; i < samples; ++i) {
            std::uint64_t v[8];
            const int widths[8] = {4, 2, 2, 2, 2, 2, 1, 1};
            // The results of take need no check here: the widths add up to 16, and the bytes for
            // all samples were found to be there above.
            for (int k = 0; k < 8; ++k)
                in.take(v[k], widths[k]);
            HistorySample s;
            s.seconds = static_cast<std::uint32_t>(v[0]);
            s.temperature = static_cast<std::int16_t>(static_cast<std::uint16_t>(v[1]));
            s.humidity = static_cast<std::int16_t>(static_cast<std::uint16_t>(v[2]));
            for (std::size_t p = 0; p < 3; ++p)
                s.phases[p] = static_cast<std::int16_t>(static_cast<std::uint16_t>(v[3 + p]));
            s.gap = v[6] ? 1 : 0;
            // Going through add keeps the ring's order and bound even for a file whose times run
            // backwards; such samples are dropped.
            ring.add(s);
        }
    }
    if (in.at != bytes.size())
        return "garbled: bytes after the last cabinet";
    std::lock_guard lock(mutex_);
    for (auto& [name, ring] : read)
        cabinets_[name].ring = std::move(ring);
    return "";
}

std::string BoardStore::loadEvents(const std::string& text)
{
    // With exceptions turned off, text that is not JSON comes back as a discarded value, which the
    // next test catches.
    const json document = json::parse(text, nullptr, false);
    if (document.is_discarded() || !document.is_object() || !document.contains("cabinets")
        || !document["cabinets"].is_object())
        return "not an event file of this program";
    std::map<std::string, std::deque<EventLine>> read;
    for (const auto& [name, lines] : document["cabinets"].items()) {
        if (!lines.is_array())
            return "garbled";
        for (const json& line : lines) {
            // A missing key yields null here, which fails the type test, so the reads by key below
            // find the right types.
            if (!line.is_object() || !line.value("when", json()).is_number_integer()
                || !line.value("kind", json()).is_string() || !line.value("text", json()).is_string())
                return "garbled";
            auto& kept = read[name];
            // The file lists the newest first, so what is left out beyond the limit is the oldest.
            if (kept.size() < kMaxEventLines)
                kept.push_back({line["when"].get<std::int64_t>(), line["kind"].get<std::string>(),
                                line.value("source", std::string()), line.value("name", std::string()),
                                line["text"].get<std::string>()});
        }
    }
    std::lock_guard lock(mutex_);
    // Replaces the lines only; the ring that loadHistory put into the same entry stays.
    for (auto& [name, lines] : read)
        cabinets_[name].events = std::move(lines);
    return "";
}

}  // namespace rmk40::web
