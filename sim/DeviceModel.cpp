/*
 * Plays the device on the serial line: bytes from the host go in, timed replies come out. feed()
 * gives each byte an arrival time and pushes it into the scanner; each request found goes to
 * answer(), which reads from or writes to the cabinet, and the text then passes through the fault
 * plan, which may alter or swallow it. A request without an answer text is met with silence, not
 * with an error reply. The counters follow each step and appear in dump(), next to the current
 * state.
 */
#include "sim/DeviceModel.h"

#include <algorithm>

namespace rmk40sim {

namespace {

// The length is part of the rule: "075" passes, "75" does not.
bool isThreeDigits(const std::string& data)
{
    return data.size() == 3 && std::all_of(data.begin(), data.end(), [](char c) { return c >= '0' && c <= '9'; });
}

/// Speed code of parameter "3003": "3" 2400, "4" 4800, "5" 9600, "6" 19200.
int baudForCode(const std::string& code)
{
    if (code == "3")
        return 2400;
    if (code == "4")
        return 4800;
    if (code == "5")
        return 9600;
    if (code == "6")
        return 19200;
    // Zero is no speed and marks an unknown code, which answerWrite refuses.
    return 0;
}

// Ids the host writes to switch an output. Reading the same output back uses another id, listed in
// outputForStateId.
std::optional<Output> outputForSwitchId(const std::string& id)
{
    if (id == "2201")
        return Output::Fan;
    if (id == "2202")
        return Output::SecurityAlarm;
    if (id == "2203")
        return Output::Digital1;
    return std::nullopt;
}

std::optional<Output> outputForStateId(const std::string& id)
{
    if (id == "1801")
        return Output::Fan;
    if (id == "1802")
        return Output::SecurityAlarm;
    if (id == "1803")
        return Output::Digital1;
    return std::nullopt;
}

/// A name as written by the host: the text between the outer double quotes
/// (quotes inside stay). Unquoted data is taken as it is.
std::string unquote(const std::string& data)
{
    // The size test keeps a lone quote, which is both first and last character, from being cut as
    // a pair. "\"Rack\"" has 6 characters and gives the 4 between the quotes.
    if (data.size() >= 2 && data.front() == '"' && data.back() == '"')
        return data.substr(1, data.size() - 2);
    return data;
}

}  // namespace

DeviceModel::DeviceModel(TimePoint origin) : cabinet_(origin)
{
}

// Returns the replies with their due times and does not wait itself. One call may hold part of a
// request or several of them, as the scanner keeps an unfinished one between calls.
std::vector<Reply> DeviceModel::feed(std::string_view bytes, TimePoint readTime, int hostBaud)
{
    std::vector<Reply> replies;
    if (bytes.empty())
        return replies;
    // A host speed of 0 skips the comparison, for callers that have no speed to give.
    if (hostBaud != 0 && hostBaud != baud_) {
        // The device's UART sees framing errors only: whatever was half
        // received is spoiled as well.
        counters_.bytesAtWrongSpeed += bytes.size();
        scanner_.reset();
        return replies;
    }
    // A pause longer than kIdleReset ends an unfinished request, so the next byte starts a new one
    // instead of completing old remains.
    if (!scanner_.empty() && readTime - scanner_.lastArrival() > kIdleReset)
        scanner_.reset();

    // A character is in once all its 10 bits are: one character time after
    // it started, at the earliest when it was read.
    const Duration perChar = characterTime(baud_);
    // The bytes of one read come together but are spread out as on a real line. At 2400 baud 10
    // bits take about 4.17 ms, so three bytes read at time 0 arrive at about 4.17, 8.33 and 12.5
    // ms.
    const TimePoint earliest = readTime + perChar;
    // Inside an unfinished request the new byte must also follow the previous one by a full
    // character time, even if it was read sooner.
    TimePoint arrival = scanner_.empty() ? earliest : std::max(earliest, scanner_.lastArrival() + perChar);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i > 0)
            arrival = std::max(earliest, arrival + perChar);
        scanner_.push(bytes[i], arrival);
        // Asked after every byte, so a request is handled as soon as its last byte is in, before
        // later bytes of the same read. Each one ends up as exactly one of answered, refused or
        // suppressed.
        for (ReceivedRequest& received : scanner_.takeRequests()) {
            ++counters_.framesReceived;
            const int replyBaud = baud_;  // a speed change is answered at the old speed
            std::optional<std::string> text = answer(received.request, received.complete);
            if (!text) {
                ++counters_.framesRefused;
                continue;
            }
            // Has to be worked out before the text is moved into shape().
            const bool isAck = *text == kAck;
            // The delay counts from the arrival of the request's last byte, not from the time of
            // the read.
            const TimePoint due = received.complete + std::chrono::milliseconds(answerDelayMs_);
            std::optional<Reply> reply = faults_.shape(std::move(*text), isAck, due, replyBaud);
            if (!reply) {
                ++counters_.repliesSuppressed;
                continue;
            }
            ++counters_.framesAnswered;
            replies.push_back(std::move(*reply));
        }
    }
    // The scanner keeps the running total, so it is copied and not added.
    counters_.badFrames = scanner_.badFrames();
    return replies;
}

// An empty result means that the device stays silent. Requests of kind Q and G must carry no data;
// only X uses it. The time t is when the request was complete, so drifting values are those of
// that moment.
std::optional<std::string> DeviceModel::answer(const Request& request, TimePoint t)
{
    switch (request.command) {
    case 'Q':
        if (!request.data.empty())
            return std::nullopt;
        return std::string(kAck);
    case 'G':
        if (!request.data.empty())
            return std::nullopt;
        return answerRead(request.id, t);
    case 'X': return answerWrite(request.id, request.data);
    default: return std::nullopt;
    }
}

std::optional<std::string> DeviceModel::answerRead(const std::string& id, TimePoint t) const
{
    const Cabinet& c = cabinet_;
    if (id == "1001")
        return buildValueReply(quoted(c.manufacturer));
    if (id == "1002")
        return buildValueReply(quoted(c.model));
    if (id == "1003")
        return buildValueReply(quoted(c.firmware));
    if (id == "1004")
        return buildValueReply(quoted(c.serial));
    if (Cabinet::isThresholdId(id))
        return buildValueReply(c.threshold(id));
    if (Cabinet::isNameId(id)) {
        // A name that is not usable is treated like an unknown id, here and in answerWrite.
        if (!c.nameUsable(id))
            return std::nullopt;
        return buildValueReply(quoted(c.name(id)));
    }
    if (id == "1602")
        return buildValueReply(digits3(c.humidity(t)));
    if (id == "1603")
        return buildValueReply(digits3(c.temperatureF(t)));
    // The last digit of the id is the phase index: "1621" gives 1, the second phase.
    if (id == "1620" || id == "1621" || id == "1622")
        return buildValueReply(digits3(c.phaseVolts(id[3] - '0', t)));
    if (const auto output = outputForStateId(id))
        return buildValueReply(c.outputOn(*output, t) ? "1" : "0");
    if (id == "GR20")
        return buildValueReply(c.alarmList(t));
    return std::nullopt;
}

// Checks the data before it changes anything, so a refused write leaves the device as it was and
// only an accepted one is acknowledged.
std::optional<std::string> DeviceModel::answerWrite(const std::string& id, const std::string& data)
{
    if (Cabinet::isThresholdId(id)) {
        if (!isThreeDigits(data))
            return std::nullopt;
        cabinet_.setThreshold(id, data);
        return std::string(kAck);
    }
    if (const auto output = outputForSwitchId(id)) {
        if (data != "0" && data != "1")
            return std::nullopt;
        cabinet_.setForced(*output, data == "1");
        return std::string(kAck);
    }
    if (Cabinet::isNameId(id)) {
        // The quotes come off before the length is checked, so they do not count towards
        // kMaxNameLength.
        std::string name = unquote(data);
        if (!cabinet_.nameUsable(id) || name.size() > Cabinet::kMaxNameLength)
            return std::nullopt;
        cabinet_.setName(id, std::move(name));
        return std::string(kAck);
    }
    if (id == "3003") {
        const int newBaud = baudForCode(data);
        if (newBaud == 0)
            return std::nullopt;
        // Takes effect at once: the next bytes are expected at the new speed. The acknowledgement
        // still goes out at the old one, because feed() noted it before calling here.
        baud_ = newBaud;
        return std::string(kAck);
    }
    return std::nullopt;
}

// All drifting values are taken for the same t, so they fit together. The keys are read by whoever
// parses the dump, so renaming one breaks that reader.
std::string DeviceModel::dump(TimePoint t) const
{
    const Cabinet& c = cabinet_;
    std::string text;
    auto line = [&text](const std::string& key, const std::string& value) { text += key + "=" + value + "\n"; };
    auto onOff = [](bool on) { return std::string(on ? "on" : "off"); };

    line("speed", std::to_string(baud_));
    line("delay", std::to_string(answerDelayMs_));
    line("drift", onOff(c.drift()));
    line("firmware", c.firmware);
    line("temperature.f", std::to_string(c.temperatureF(t)));
    line("humidity", std::to_string(c.humidity(t)));
    for (int phase = 0; phase < 3; ++phase)
        line("phase" + std::to_string(phase + 1), std::to_string(c.phaseVolts(phase, t)));
    for (const char* id : {"1011", "2404", "2402"})
        line(std::string("threshold.") + id, c.threshold(id));
    const std::pair<const char*, Output> outputs[]
        = {{"fan", Output::Fan}, {"security", Output::SecurityAlarm}, {"digital1", Output::Digital1}};
    for (const auto& [key, output] : outputs) {
        line(std::string("output.") + key, onOff(c.outputOn(output, t)));
        line(std::string("forced.") + key, onOff(c.forced(output)));
    }
    line("door", c.doorOpen() ? "open" : "closed");
    line("alarms", c.alarmList(t));
    // A list separated by blanks, such as "spare9 spare10". The key is written even when the list
    // is empty.
    std::string unused;
    for (int position = 0; position < kAlarmPositions; ++position)
        if (!c.inUse(position))
            unused += (unused.empty() ? "" : " ") + std::string(positionName(position));
    line("unused", unused);
    for (const auto& [id, name] : c.names())
        line("name." + id, name);
    line("frames.received", std::to_string(counters_.framesReceived));
    line("frames.answered", std::to_string(counters_.framesAnswered));
    line("frames.refused", std::to_string(counters_.framesRefused));
    line("frames.suppressed", std::to_string(counters_.repliesSuppressed));
    line("frames.bad", std::to_string(counters_.badFrames));
    line("bytes.wrongspeed", std::to_string(counters_.bytesAtWrongSpeed));
    // The fault plan adds its own text, outside the line helper.
    text += faults_.describe();
    return text;
}

}  // namespace rmk40sim
