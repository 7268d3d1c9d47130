// The device operations on one connection's state: the library's exports
// run them on the default connection, the handle calls on their own.

#include "driver/DeviceCalls.h"

#include "driver/FrameProtocol.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace rmk40 {

namespace {

// Carries out the device operations by sending a request frame through the connection's port and
// reading the reply into buffers of its DriverState. Init has to succeed first: it opens the port
// and settles on the line speed from which the waiting times follow. Query and Command then do one
// exchange each and record in Answered whether the device replied, since a returned 0, false or
// empty text does not tell that. The status kept by GetAlarms decides later which phases and names
// count as unused. Returned device texts lie in those buffers and can be overwritten by the next
// exchange.
constexpr int32_t kQueueSize = 128;
constexpr int32_t kNoLevel = 9;
const char kEmpty[] = "";
// The alarm query's failure result is as long as the status buffer, so that
// callers reading its positions at their fixed places stay inside it.
const char kEmptyStatus[kStatusCapacity] = {};

// --- exchanges ------------------------------------------------------------

const char* Query(DriverState& s, const char* parameterId)
{
    // Reset before the early return, so a request that did not go out cannot leave an earlier
    // success standing.
    s.Answered = false;
    if (!BuildRequest(s, 'G', parameterId, "") || !PortOpen(s))
        return kEmpty;
    // Removes late characters of an earlier reply, which would otherwise be read as the start of
    // this one.
    DiscardInput(s);
    SendRequest(s);
    const char* value = ReadValue(s);
    s.Answered = value[0] != '\0';
    return value;
}

bool Command(DriverState& s, const char* parameterId, const char* data)
{
    s.Answered = false;
    if (!BuildRequest(s, 'X', parameterId, data) || !PortOpen(s))
        return false;
    DiscardInput(s);
    SendRequest(s);
    s.Answered = WaitAck(s);
    return s.Answered;
}

// Leaves emptying the input to its callers. With no id and no data the length is 4 and the
// character sum 388, hex 0184, so the frame is >01Q0040184.
bool PresenceQuery(DriverState& s)
{
    BuildRequest(s, 'Q', "", "");
    SendRequest(s);
    s.Answered = WaitAck(s);
    return s.Answered;
}

// --- values -----------------------------------------------------------------

int32_t Code(char c)
{
    return static_cast<unsigned char>(c);
}

// Three digits, not checked for being digits; a two-character value counts
// its terminator as the third.
bool ThreeDigitValue(const char* value, int32_t& n)
{
    // n keeps the caller's preset in this case, which is how the defaults for a missing reading
    // get through.
    if (std::strlen(value) < 2)
        return false;
    n = 100 * (Code(value[0]) - 48) + 10 * (Code(value[1]) - 48) + (Code(value[2]) - 48);
    return true;
}

int32_t QueryNumber(DriverState& s, const char* parameterId, int32_t missing)
{
    int32_t n = missing;
    ThreeDigitValue(Query(s, parameterId), n);
    return n;
}

bool QueryState(DriverState& s, const char* parameterId)
{
    // A failed query gives an empty text, whose first character is the terminator, so it reads as
    // off; Answered tells the two apart.
    return Query(s, parameterId)[0] == '1';
}

bool InputUnused(const DriverState& s, int32_t position)
{
    return s.StatusBuffer[position] == 'X';
}

// --- thresholds -------------------------------------------------------------

struct Threshold {
    const char* parameterId;
    const char* levels[4];
    int32_t levelCount;
};

constexpr Threshold kFanThreshold {"1011", {"077", "086", "095", "104"}, 4};
constexpr Threshold kTempAlarmThreshold {"2404", {"095", "104", "113", "122"}, 4};
constexpr Threshold kHumAlarmThreshold {"2402", {"090", "095", nullptr, nullptr}, 2};

int32_t ReadBackLevel(DriverState& s, const Threshold& t)
{
    // Stays 0 when no reading came. No table holds "000", so that ends in kNoLevel; a fan reading
    // of "095" gives level 2.
    int32_t n = 0;
    ThreeDigitValue(Query(s, t.parameterId), n);
    for (int32_t level = 0; level < t.levelCount; ++level) {
        int32_t levelValue = 0;
        ThreeDigitValue(t.levels[level], levelValue);
        if (levelValue == n)
            return level;
    }
    return kNoLevel;
}

int32_t SetOrReadLevel(DriverState& s, const Threshold& t, int32_t index)
{
    // An index at or past the table's end asks for the current level instead of writing one: 4 for
    // the fan, 2 for humidity.
    if (index >= t.levelCount)
        return ReadBackLevel(s, t);
    const char* digits = t.levels[index < 0 ? 0 : index];
    return Command(s, t.parameterId, digits) ? index : kNoLevel;
}

// --- outputs ------------------------------------------------------------------

bool SwitchOutput(DriverState& s, const char* parameterId, bool& remembered)
{
    // The device gets the opposite of the remembered state, which flips once the command is
    // acknowledged. A failed command thus keeps the memory, and the next call sends the same digit
    // again.
    if (!Command(s, parameterId, remembered ? "0" : "1"))
        return false;
    remembered = !remembered;
    return remembered;
}

// --- names --------------------------------------------------------------------

constexpr int32_t kNoStatusPosition = -1;

struct NamedInput {
    const char* parameterId;
    // Index into the compacted status text, not into the reply with its commas.
    int32_t statusPosition;
    const char* unusedText;
};

constexpr NamedInput kPhaseInputs[] = {
    {"1201", 2, "Phase 1 nicht verwendet"},
    {"1202", 3, "Phase 2 nicht verwendet"},
    {"1203", 4, "Phase 3 nicht verwendet"},
};
// Batteries and mains alternate in the status: 5 and 7 here, 6 and 8 for the mains.
constexpr NamedInput kBatteryInputs[] = {
    {"1204", 5, "Battery nicht verwendet"},
    {"1206", 7, "Battery nicht verwendet"},
};
constexpr NamedInput kMainInputs[] = {
    {"1205", 6, "Main 1 nicht verwendet"},
    {"1207", 8, "Main 2 nicht verwendet"},
};
constexpr NamedInput kDigitalInputs[] = {
    {"1210", 11, "Digital 1 nicht verwendet"},
    {"1211", 12, "Digital 2 nicht verwendet"},
    {"1212", 13, "Digital 3 nicht verwendet"},
};
constexpr NamedInput kSecInput {"1213", kNoStatusPosition, nullptr};
constexpr NamedInput kDoorInput {"1214", kNoStatusPosition, nullptr};

const char* WriteOrReadName(DriverState& s, const NamedInput& input, const char* name)
{
    if (name == nullptr)
        name = kEmpty;
    const char* quoted = QuoteText(s, name);
    // A write goes out even for an input marked as unused, and returns the caller's own pointer,
    // not a copy.
    if (name[0] != '\0')
        return Command(s, input.parameterId, quoted) ? name : kEmpty;
    if (input.statusPosition != kNoStatusPosition && InputUnused(s, input.statusPosition))
        return input.unusedText;
    return Query(s, input.parameterId);
}

template <size_t N>
const char* IndexedName(DriverState& s, const NamedInput (&inputs)[N], int32_t index, const char* name)
{
    if (index < 0 || index >= static_cast<int32_t>(N))
        return kEmpty;
    return WriteOrReadName(s, inputs[index], name);
}

// Caps just the upper side: 5 becomes 1, while -1 passes and is refused by IndexedName.
int32_t AtMostOne(int32_t index)
{
    return index > 1 ? 1 : index;
}

// --- connection -----------------------------------------------------------------

enum class SpeedChange { Acknowledged, Silent, NotConfigured };

// Closes, reopens and configures the port at the new speed; the presence
// query's acknowledgement is the outcome.
SpeedChange ChangeSpeed(DriverState& s, int32_t portIndex, int32_t baud)
{
    // A device server's line is switched on the open connection.
    if (!s.Port->ConfiguresInPlace()) {
        s.Port->ClosePort(s.PortHandle);
        s.PortHandle = 0;
        s.PortHandle = s.Port->OpenPort(portIndex, kQueueSize, kQueueSize);
        s.PortGone = false;
    }
    if (!s.Port->ConfigurePort(s.PortHandle, baud))
        return SpeedChange::NotConfigured;
    // Set before the presence query because the poll interval derives from it: 2400 baud gives 4
    // ms, 4800 gives 2 ms.
    s.Baud = baud;
    DiscardInput(s);
    return PresenceQuery(s) ? SpeedChange::Acknowledged : SpeedChange::Silent;
}

void ZeroBuffers(DriverState& s)
{
    std::memset(s.RequestBuffer, 0, sizeof s.RequestBuffer);
    std::memset(s.ReplyBuffer, 0, sizeof s.ReplyBuffer);
    std::memset(s.ValueBuffer, 0, sizeof s.ValueBuffer);
    std::memset(s.QuoteBuffer, 0, sizeof s.QuoteBuffer);
    // Clears the unused marks too, so after a reconnect the alarms must be queried again before
    // the marks apply.
    std::memset(s.StatusBuffer, 0, sizeof s.StatusBuffer);
    s.RequestLength = 0;
    s.ReplyLength = 0;
}

// A port that hung up is dead for good: closing it lets the same device be
// opened again when it comes back.
void CloseGonePort(DriverState& s)
{
    if (s.PortGone && s.PortHandle > 0)
        s.Port->ClosePort(s.PortHandle);
    if (s.PortGone)
        s.PortHandle = 0;
    s.PortGone = false;
}

}  // namespace

bool Init(DriverState& s, int32_t portIndex)
{
    // Acts just on a port that hung up. A live one must have been closed with Close beforehand, or
    // its handle is overwritten below.
    CloseGonePort(s);
    ZeroBuffers(s);
    s.Baud = 2400;
    if (!s.Port->PortAvailable(portIndex))
        return false;
    s.PortHandle = s.Port->OpenPort(portIndex, kQueueSize, kQueueSize);
    // A server that fixes the line speed: the device is looked for there
    // only and never told to change.
    if (const int32_t fixed = s.Port->FixedBaud(); fixed != 0) {
        if (!s.Port->ConfigurePort(s.PortHandle, fixed))
            return false;
        s.Baud = fixed;
        DiscardInput(s);
        return PresenceQuery(s);
    }
    if (!s.Port->ConfigurePort(s.PortHandle, 2400))
        return false;
    s.Baud = 2400;
    DiscardInput(s);
    if (PresenceQuery(s)) {
        BuildRequest(s, 'G', "1003", "");
        DiscardInput(s);
        SendRequest(s);
        // An unanswered version query gives an empty text and so takes the 9600 branch.
        const bool firstFirmware = std::strcmp(ReadValue(s), "1.0") == 0;
        const int32_t newBaud = firstFirmware ? 4800 : 9600;
        DiscardInput(s);
        BuildRequest(s, 'X', "3003", firstFirmware ? "4" : "5");
        SendRequest(s);
        // The acknowledgement is awaited at the old speed; the port follows to the new one after
        // it.
        if (!WaitAck(s))
            return false;
        return ChangeSpeed(s, portIndex, newBaud) == SpeedChange::Acknowledged;
    }
    // Not at 2400: a device switched by an earlier connection keeps its speed.
    for (const int32_t baud : {4800, 9600, 19200}) {
        const SpeedChange outcome = ChangeSpeed(s, portIndex, baud);
        // Silence moves on to the next speed; an acknowledgement or a port that refuses the speed
        // ends the search.
        if (outcome != SpeedChange::Silent)
            return outcome == SpeedChange::Acknowledged;
    }
    // The port stays open here: a handle above 0 is how a caller tells a silent device from a port
    // that did not open.
    return false;
}

void Close(DriverState& s)
{
    if (s.PortHandle > 0)
        s.Port->ClosePort(s.PortHandle);
    s.PortHandle = 0;
    s.PortGone = false;
}

const char* GetAlarms(DriverState& s)
{
    s.Answered = false;
    if (!BuildRequest(s, 'G', "GR20", "") || !PortOpen(s))
        return kEmptyStatus;
    DiscardInput(s);
    SendRequest(s);
    const char* value = ReadValue(s);
    s.Answered = value[0] != '\0';

    // Copy (cut to the buffer), then compact in place: each one-character
    // field stays, an empty field between two commas becomes "X".
    const size_t copied = std::min(std::strlen(value), sizeof s.StatusBuffer - 1);
    std::memcpy(s.StatusBuffer, value, copied);
    s.StatusBuffer[copied] = '\0';
    // For example "1,,0,1" becomes "1X01". out cannot overtake in, so the characters still to be
    // looked at are unchanged.
    size_t out = 0;
    for (size_t in = 0; in < copied; ++in) {
        const char c = s.StatusBuffer[in];
        if (c != ',')
            s.StatusBuffer[out++] = c;
        else if (in > 0 && s.StatusBuffer[in - 1] == ',')
            s.StatusBuffer[out++] = 'X';
    }
    s.StatusBuffer[out] = '\0';
    return s.StatusBuffer;
}

const char* GetManufact(DriverState& s)
{
    return Query(s, "1001");
}
const char* GetModel(DriverState& s)
{
    return Query(s, "1002");
}
const char* GetSoftVer(DriverState& s)
{
    return Query(s, "1003");
}
const char* GetSerIdent(DriverState& s)
{
    return Query(s, "1004");
}

int32_t GetTemp(DriverState& s)
{
    const int32_t fahrenheit = QueryNumber(s, "1603", 32);
    // A reading of "077" gives 45 * 5 / 9 = 25. The preset of 32 turns a missing reading into 0
    // degrees.
    const auto celsius = static_cast<int32_t>(std::lround((fahrenheit - 32) * 5 / 9.0));
    return celsius > 200 ? 200 : celsius;
}

int32_t GetHum(DriverState& s)
{
    const int32_t percent = QueryNumber(s, "1602", 0);
    return percent > 100 ? 100 : percent;
}

int32_t GetPhase(DriverState& s, int32_t phaseIndex)
{
    static const char* const kPhaseIds[] = {"1620", "1621", "1622"};
    // The index is tested first, since InputUnused does not check its position. Unused and
    // unanswered phases both give 0.
    if (phaseIndex < 0 || phaseIndex > 2 || InputUnused(s, phaseIndex + 2))
        return 0;
    const int32_t volts = QueryNumber(s, kPhaseIds[phaseIndex], 0);
    return volts > 255 ? 255 : volts;
}

bool GetFanStatus(DriverState& s)
{
    return QueryState(s, "1801");
}
bool GetSecAlarm(DriverState& s)
{
    return QueryState(s, "1802");
}
bool GetDig1Alarm(DriverState& s)
{
    return QueryState(s, "1803");
}

int32_t TempFan(DriverState& s, int32_t level)
{
    return SetOrReadLevel(s, kFanThreshold, level);
}
int32_t TempAlarm(DriverState& s, int32_t level)
{
    return SetOrReadLevel(s, kTempAlarmThreshold, level);
}
int32_t HumAlarm(DriverState& s, int32_t level)
{
    return SetOrReadLevel(s, kHumAlarmThreshold, level);
}

// The remembered state lives in the connection's DriverState; Init and Close leave it alone, so it
// outlasts a reconnect.
bool SetFanStatus(DriverState& s)
{
    return SwitchOutput(s, "2201", s.FanOn);
}
bool SetSecAlarm(DriverState& s)
{
    return SwitchOutput(s, "2202", s.SecAlarmOn);
}
bool SetDig1Alarm(DriverState& s)
{
    return SwitchOutput(s, "2203", s.Dig1On);
}

const char* PhaseName(DriverState& s, int32_t index, const char* name)
{
    return IndexedName(s, kPhaseInputs, index, name);
}
const char* BatteryName(DriverState& s, int32_t index, const char* name)
{
    return IndexedName(s, kBatteryInputs, AtMostOne(index), name);
}
const char* MainName(DriverState& s, int32_t index, const char* name)
{
    return IndexedName(s, kMainInputs, AtMostOne(index), name);
}
// Unlike for batteries and mains, an index past the end is not capped: 3 gives an empty text
// without an exchange.
const char* DigitalName(DriverState& s, int32_t index, const char* name)
{
    return IndexedName(s, kDigitalInputs, index, name);
}
const char* SecName(DriverState& s, const char* name)
{
    return WriteOrReadName(s, kSecInput, name);
}
const char* DoorName(DriverState& s, const char* name)
{
    return WriteOrReadName(s, kDoorInput, name);
}

bool StatusMarksUnused(const DriverState& s, int32_t position)
{
    // The range is tested first because the position comes from the caller; one outside the buffer
    // counts as not marked.
    return position >= 0 && position < kStatusCapacity && InputUnused(s, position);
}

}  // namespace rmk40
