/*
 * Turns one line of text into a change to the simulated device, or a report about it, and answers
 * with OK or ERROR text. runControlCommand splits the line into words, finds the first one in the
 * handlers() table and calls that handler with a Context holding the model, the words, the raw
 * line and the time. A handler checks its arguments before it touches the model, so a refused
 * command leaves the device as it was. Faults are only stored here, in the model's fault plan, and
 * shape replies the device gives later.
 */
#include "sim/ControlCommand.h"

#include <charconv>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <vector>

namespace rmk40sim {

namespace {

using Words = std::vector<std::string>;

// Splits at any run of whitespace, so leading blanks, tabs and a trailing carriage return vanish
// and no word is ever empty. A blank line gives an empty list.
Words splitWords(std::string_view line)
{
    Words words;
    std::istringstream stream {std::string(line)};
    for (std::string word; stream >> word;)
        words.push_back(word);
    return words;
}

/// The rest of `line` after its first `count` words, as written.
std::string restAfterWords(std::string_view line, std::size_t count)
{
    // Each round skips the blanks before a word and then the word itself. For "name 1201 Rack  A"
    // and a count of 2, pos goes to 4, then 9, and the rest starts at 10 as "Rack  A" with both
    // inner blanks kept, which joining the split words would lose.
    std::size_t pos = 0;
    for (std::size_t i = 0; i < count; ++i) {
        pos = line.find_first_not_of(" \t", pos);
        pos = line.find_first_of(" \t", pos);
        // The line ended with or inside the last word to skip, so there is no rest. This is how
        // "name 1201" yields an empty name.
        if (pos == std::string_view::npos)
            return {};
    }
    pos = line.find_first_not_of(" \t", pos);
    if (pos == std::string_view::npos)
        return {};
    std::string_view rest = line.substr(pos);
    // Only line endings are cut off. Blanks at the end belong to the text and stay.
    while (!rest.empty() && (rest.back() == '\r' || rest.back() == '\n'))
        rest.remove_suffix(1);
    return std::string(rest);
}

// Gives a value only if the whole text is a number. from_chars stops at the first character it
// cannot use, so for "12V" end points at the V and the text is refused. Leading blanks and a plus
// sign are refused too, and the decimal separator is a point whatever the locale.
std::optional<double> toNumber(std::string_view text)
{
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Both bounds are inclusive. A number too large for int sets ec and is refused, not clamped, and
// "2.5" is refused because parsing stops at the point.
std::optional<int> toInt(std::string_view text, int low, int high)
{
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high)
        return std::nullopt;
    return value;
}

// True stands for the state that reports trouble, which is why "open" and "fail" go with "on"
// while "closed" and "ok" go with "off". The match is exact, including case. Other text gives
// nothing, which callers must keep apart from false.
std::optional<bool> toSwitch(std::string_view text)
{
    for (std::string_view on : {"on", "1", "alarm", "active", "open", "fail"})
        if (text == on)
            return true;
    for (std::string_view off : {"off", "0", "ok", "normal", "closed"})
        if (text == off)
            return false;
    return std::nullopt;
}

std::string error(const std::string& message)
{
    return "ERROR " + message;
}

const std::string kOk = "OK";

// What a handler gets to work with. The references and the view belong to the running
// runControlCommand call, so a handler must not keep them beyond its return.
struct Context {
    DeviceModel& model;
    const Words& words;
    std::string_view line;
    TimePoint now;

    Cabinet& cabinet() const { return model.cabinet(); }
    // Includes the command word itself: "temp 25C" counts 2.
    std::size_t count() const { return words.size(); }
    // There is no bounds check, so a handler has to test count() before it reads an argument.
    // Index 0 is the command word.
    const std::string& arg(std::size_t i) const { return words[i]; }
};

std::string setTemperature(const Context& c)
{
    if (c.count() != 2)
        return error("usage: temp <value>[C|F]");
    // A copy, because the unit letter is cut off below while the error message still quotes the
    // argument as typed.
    std::string text = c.arg(1);
    bool fahrenheit = false;
    if (!text.empty() && (text.back() == 'F' || text.back() == 'f')) {
        fahrenheit = true;
        text.pop_back();
    } else if (!text.empty() && (text.back() == 'C' || text.back() == 'c')) {
        text.pop_back();
    }
    const auto value = toNumber(text);
    if (!value)
        return error("not a temperature: " + c.arg(1));
    // The cabinet works in Fahrenheit, so the range is checked after conversion: "25C" and "25"
    // both become 25 * 9 / 5 + 32 = 77, and the lowest accepted Celsius value is about -17.8.
    const double f = fahrenheit ? *value : *value * 9.0 / 5.0 + 32.0;
    if (f < 0.0 || f > 999.0)
        return error("temperature out of range");
    c.cabinet().setTemperatureF(f);
    // Answers with the reading the cabinet gives for this moment instead of echoing the argument.
    return kOk + " temperature " + std::to_string(c.cabinet().temperatureF(c.now)) + "F";
}

std::string setHumidity(const Context& c)
{
    // The count test comes first in the conditional, so arg(1) is read only when it exists. A
    // wrong count and a malformed number then share one usage error.
    const auto value = c.count() == 2 ? toNumber(c.arg(1)) : std::nullopt;
    if (!value || *value < 0.0 || *value > 999.0)
        return error("usage: hum <percent>");
    c.cabinet().setHumidity(*value);
    return kOk;
}

std::string setPhase(const Context& c)
{
    const auto phase = c.count() == 3 ? toInt(c.arg(1), 1, 3) : std::nullopt;
    const auto volts = c.count() == 3 ? toNumber(c.arg(2)) : std::nullopt;
    if (!phase || !volts || *volts < 0.0 || *volts > 999.0)
        return error("usage: phase <1..3> <volts>");
    // Phases are numbered 1..3 in commands but 0..2 in the cabinet.
    c.cabinet().setPhaseVolts(*phase - 1, *volts);
    return kOk;
}

std::string setPhases(const Context& c)
{
    if (c.count() != 4)
        return error("usage: phases <v1> <v2> <v3>");
    // All three values are parsed before the first is applied. With "phases 230 x 230" the error
    // leaves phase 1 untouched as well.
    std::vector<double> volts;
    for (std::size_t i = 1; i < 4; ++i) {
        const auto v = toNumber(c.arg(i));
        if (!v || *v < 0.0 || *v > 999.0)
            return error("not a voltage: " + c.arg(i));
        volts.push_back(*v);
    }
    for (int phase = 0; phase < 3; ++phase)
        c.cabinet().setPhaseVolts(phase, volts[static_cast<std::size_t>(phase)]);
    return kOk;
}

// Relies on the order of the position constants: the UPS contacts form one run, the digital inputs
// and the security contact another. Positions before, between or after these runs cannot be
// switched with "input"; for a measured one such as temperature, "raise" is the way.
bool isInputPosition(int position)
{
    return (position >= kUps1Battery && position <= kUps2Mains) || (position >= kDigital1 && position <= kSecurity);
}

std::string setInput(const Context& c)
{
    if (c.count() != 3)
        return error("usage: input <name> on|off");
    const auto state = toSwitch(c.arg(2));
    if (!state)
        return error("not a state: " + c.arg(2));
    // The door is no alarm position, so it has to be caught before the name lookup, which serves
    // positions only.
    if (c.arg(1) == "door") {
        c.cabinet().setDoorOpen(*state);
        return kOk;
    }
    const auto position = positionFromName(c.arg(1));
    if (!position || !isInputPosition(*position))
        return error("not an input: " + c.arg(1));
    c.cabinet().setInputActive(*position, *state);
    return kOk;
}

// Shared by "raise" and "clear". A raised alarm is kept apart from the measurements and inputs, so
// clearing takes back the raising but does not change a measured value.
std::string raiseOrClear(const Context& c, bool raise)
{
    if (c.count() != 2)
        return error(std::string("usage: ") + (raise ? "raise" : "clear") + " <position>|all");
    if (c.arg(1) == "all") {
        if (raise) {
            for (int position = 0; position < kAlarmPositions; ++position)
                c.cabinet().raiseAlarm(position, true);
        } else {
            c.cabinet().clearRaisedAlarms();
        }
        return kOk;
    }
    const auto position = positionFromName(c.arg(1));
    if (!position)
        return error("not an alarm position: " + c.arg(1));
    c.cabinet().raiseAlarm(*position, raise);
    return kOk;
}

// Serves "used" and "unused" with one or more positions. The names are all resolved first, so one
// unknown name in the list means none of the positions is changed.
std::string markInUse(const Context& c, bool inUse)
{
    if (c.count() < 2)
        return error(std::string("usage: ") + (inUse ? "used" : "unused") + " <position>...");
    std::vector<int> positions;
    for (std::size_t i = 1; i < c.count(); ++i) {
        const auto position = positionFromName(c.arg(i));
        if (!position)
            return error("not an alarm position: " + c.arg(i));
        positions.push_back(*position);
    }
    for (int position : positions)
        c.cabinet().setInUse(position, inUse);
    return kOk;
}

std::string setFirmware(const Context& c)
{
    // Taken from the raw line so that a version text may contain blanks. Unlike a stored name, it
    // must not be empty.
    const std::string version = restAfterWords(c.line, 1);
    if (version.empty() || version.size() > Cabinet::kMaxNameLength)
        return error("usage: firmware <version>");
    c.cabinet().firmware = version;
    return kOk;
}

std::string setSpeed(const Context& c)
{
    const auto baud = c.count() == 2 ? toInt(c.arg(1), 0, 1'000'000) : std::nullopt;
    // toInt only limits the size of the number; isSupportedBaud then decides whether the device
    // can run at it. The new speed applies to the model at once, and nothing informs the host.
    if (!baud || !isSupportedBaud(*baud))
        return error("usage: speed 2400|4800|9600|19200");
    c.model.setBaud(*baud);
    return kOk;
}

std::string setDelay(const Context& c)
{
    const auto ms = c.count() == 2 ? toInt(c.arg(1), 0, 60'000) : std::nullopt;
    if (!ms)
        return error("usage: delay <ms>");
    c.model.setAnswerDelayMs(*ms);
    return kOk;
}

std::string setDrift(const Context& c)
{
    const auto on = c.count() == 2 ? toSwitch(c.arg(1)) : std::nullopt;
    if (!on)
        return error("usage: drift on|off");
    c.cabinet().setDrift(*on);
    return kOk;
}

std::string setName(const Context& c)
{
    // The count may be 2, since a name without text is a valid way to empty it. The id is checked
    // before the text is taken from the line.
    if (c.count() < 2 || !Cabinet::isNameId(c.arg(1)))
        return error("usage: name <1201..1214> <text>");
    std::string text = restAfterWords(c.line, 2);
    if (text.size() > Cabinet::kMaxNameLength)
        return error("name longer than 50 characters");
    c.cabinet().setName(c.arg(1), std::move(text));
    return kOk;
}

std::string setThreshold(const Context& c)
{
    // The length is tested on its own because the threshold is handed on as text: "75" is refused
    // and "075" keeps its leading zero.
    if (c.count() != 3 || !Cabinet::isThresholdId(c.arg(1)) || c.arg(2).size() != 3 || !toInt(c.arg(2), 0, 999))
        return error("usage: threshold 1011|2404|2402 <3 digits>");
    c.cabinet().setThreshold(c.arg(1), c.arg(2));
    return kOk;
}

std::string dump(const Context& c)
{
    return kOk + "\n" + c.model.dump(c.now);
}

// Sets fields of the model's fault plan, which the device consults for each reply it is about to
// send. Different kinds can be pending together, and repeating a kind replaces its earlier setting
// instead of adding to it.
std::string injectFault(const Context& c)
{
    if (c.count() < 2)
        return error("usage: fault <kind> ...");
    FaultPlan& f = c.model.faults();
    const std::string& kind = c.arg(1);
    // Reads an optional count. A missing argument gives the fallback, while one that is present
    // but malformed or out of range gives nothing and so leads to the usage error instead of a
    // silent default.
    auto number = [&c](std::size_t i, int low, int high, int fallback) -> std::optional<int> {
        if (i >= c.count())
            return fallback;
        return toInt(c.arg(i), low, high);
    };
    if (kind == "clear") {
        f.clear();
        return kOk;
    }
    if (kind == "silence") {
        const auto on = c.count() == 3 ? toSwitch(c.arg(2)) : std::optional<bool>(true);
        if (!on)
            return error("usage: fault silence [on|off]");
        f.silence = *on;
        return kOk;
    }
    if (kind == "drop") {
        // Zero is allowed here and takes back a pending drop.
        const auto n = number(2, 0, 1'000'000, 1);
        if (!n)
            return error("usage: fault drop [count]");
        f.dropReplies = *n;
        return kOk;
    }
    if (kind == "split") {
        // Neither value has a default, so both have to be given. The pause may be 0, but at least
        // one character must come before it.
        const auto k = c.count() == 4 ? toInt(c.arg(2), 1, 1000) : std::nullopt;
        const auto p = c.count() == 4 ? toInt(c.arg(3), 0, 60'000) : std::nullopt;
        if (!k || !p)
            return error("usage: fault split <chars> <pause-ms>");
        f.splitAfter = static_cast<std::size_t>(*k);
        f.splitPauseMs = *p;
        return kOk;
    }
    if (kind == "garbage") {
        const auto n = number(2, 1, 1000, 8);
        // The placement word can only be the fourth word, so a count has to be written before it:
        // "fault garbage 8 instead". Without the word, the garbage goes before the reply.
        const bool instead = c.count() == 4 && c.arg(3) == "instead";
        if (!n || (c.count() == 4 && !instead && c.arg(3) != "before") || c.count() > 4)
            return error("usage: fault garbage [count] [before|instead]");
        f.garbageBytes = *n;
        f.garbageInstead = instead;
        return kOk;
    }
    if (kind == "short") {
        const auto n = number(2, 1, 1000, 3);
        if (!n)
            return error("usage: fault short [chars]");
        f.shortBy = *n;
        return kOk;
    }
    if (kind == "badlength") {
        f.badLength = true;
        return kOk;
    }
    if (kind == "damaged") {
        const bool given = c.count() == 3;
        // The replacement has to be a single character, and '>' is refused.
        if (c.count() > 3 || (given && (c.arg(2).size() != 1 || c.arg(2)[0] == '>')))
            return error("usage: fault damaged [character]");
        f.damageWith = given ? c.arg(2)[0] : '#';
        return kOk;
    }
    if (kind == "extra") {
        const auto n = number(2, 1, 1000, 1);
        if (!n)
            return error("usage: fault extra [chars]");
        f.extraAfterAck = *n;
        return kOk;
    }
    if (kind == "slow") {
        const auto ms = c.count() == 3 ? toInt(c.arg(2), 0, 60'000) : std::nullopt;
        if (!ms)
            return error("usage: fault slow <ms>");
        f.slowMs = *ms;
        return kOk;
    }
    return error("unknown fault: " + kind);
}

using Handler = std::function<std::string(const Context&)>;

// The one place where command words are tied to their functions. The table is built on the first
// call and then only read. The small lambdas fix the flag with which two opposite commands share a
// function.
const std::map<std::string, Handler>& handlers()
{
    static const std::map<std::string, Handler> table = {
        {"temp", setTemperature},
        {"hum", setHumidity},
        {"phase", setPhase},
        {"phases", setPhases},
        {"input", setInput},
        {"raise", [](const Context& c) { return raiseOrClear(c, true); }},
        {"clear", [](const Context& c) { return raiseOrClear(c, false); }},
        {"unused", [](const Context& c) { return markInUse(c, false); }},
        {"used", [](const Context& c) { return markInUse(c, true); }},
        {"firmware", setFirmware},
        {"speed", setSpeed},
        {"delay", setDelay},
        {"drift", setDrift},
        {"name", setName},
        {"threshold", setThreshold},
        {"dump", dump},
        {"fault", injectFault},
        {"help", [](const Context&) { return kOk + "\n" + controlCommandHelp(); }},
    };
    return table;
}

}  // namespace

std::string runControlCommand(DeviceModel& model, std::string_view line, TimePoint now)
{
    // The words must outlive the handler call, as Context refers to them without copying.
    const Words words = splitWords(line);
    // The empty test has to come first, since front() needs at least one word. A comment is
    // recognised by its first word, so blanks before the '#' do no harm.
    if (words.empty() || words.front().front() == '#')
        return kOk;
    const auto it = handlers().find(words.front());
    if (it == handlers().end())
        return error("unknown command: " + words.front() + " (try help)");
    return it->second(Context {model, words, line, now});
}

// Written by hand and not derived from handlers(), so a new command needs an entry in both.
// Defaults and ranges named in the text have to follow the handlers too.
std::string controlCommandHelp()
{
    return "Measurements:\n"
           "  temp <value>[C|F]         temperature, Celsius unless F is appended (wire: Fahrenheit)\n"
           "  hum <percent>             relative humidity\n"
           "  phase <1..3> <volts>      one phase voltage\n"
           "  phases <v1> <v2> <v3>     all three phase voltages\n"
           "  drift on|off              slow drift of temperature, humidity and phases\n"
           "Inputs and alarms (positions 0..14 or names humidity, temperature, phase1..3,\n"
           "ups1_battery, ups1_mains, ups2_battery, ups2_mains, spare9, spare10,\n"
           "digital1..3, security):\n"
           "  input <name> on|off       UPS battery/mains, digital input, security contact\n"
           "                            (on = reports trouble); also: input door open|closed\n"
           "  raise <position>|all      raise an alarm whatever the measurements say\n"
           "  clear <position>|all      take back raised alarms\n"
           "  unused <position>...      inputs not in use (empty field in the alarm list)\n"
           "  used <position>...        inputs in use again\n"
           "Device:\n"
           "  firmware <version>        firmware version text (\"1.0\" makes the host pick 4800)\n"
           "  speed 2400|4800|9600|19200  device line speed\n"
           "  delay <ms>                answer delay for every reply\n"
           "  name <1201..1214> <text>  stored input name (may be empty)\n"
           "  threshold 1011|2404|2402 <ddd>  stored threshold digits\n"
           "  dump                      state and counters as key=value lines\n"
           "Faults (one-off unless noted):\n"
           "  fault silence [on|off]    no answers until switched off\n"
           "  fault drop [n]            swallow the next n replies (default 1)\n"
           "  fault split <k> <ms>      pause <ms> after the first k characters of the next reply\n"
           "  fault garbage [n] [before|instead]  n random non-frame bytes (default 8, before)\n"
           "  fault short [n]           next reply n characters shorter than announced (default 3)\n"
           "  fault badlength           non-digit length field in the next value reply\n"
           "  fault damaged [c]         c (default #) in the middle of the next value, length and checksum fitting\n"
           "  fault extra [n]           n extra characters after the next acknowledgement\n"
           "  fault slow <ms>           extra delay for the next reply\n"
           "  fault clear               cancel all faults\n"
           "  help                      this text\n";
}

}  // namespace rmk40sim
