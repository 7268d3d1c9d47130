/*
 * Computes a simulated cabinet's answers from stored settings and the time the caller passes in.
 * Base values go through drifted() and toWholeNumber() to become readings, alarm() judges these by
 * the thresholds, and outputOn() builds on both. Queries change nothing, so equal settings and
 * times give equal answers. Setters that take a position, phase or id ignore an unknown one.
 * Nothing here locks, so use from several threads needs a lock outside.
 */
#include "sim/Cabinet.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace rmk40sim {

namespace {

struct NameSlot {
    const char* id;
    int position;  // -1: the door contact, which has no alarm position
    const char* defaultName;
};

// Default names as an installer might have left them (Windows-1252 bytes).
constexpr NameSlot kNameSlots[] = {
    {"1201", kPhase1, "Phase 1 Hauptverteiler"},
    {"1202", kPhase2, "Phase 2 Hauptverteiler"},
    {"1203", kPhase3, "Phase 3 Hauptverteiler"},
    {"1204", kUps1Battery, "USV 1 Batterie"},
    {"1205", kUps1Mains, "USV 1 Netz"},
    {"1206", kUps2Battery, "USV 2 Batterie"},
    {"1207", kUps2Mains, "USV 2 Netz"},
    {"1210", kDigital1, "Rauchmelder"},
    {"1211", kDigital2, "Bewegungsmelder"},
    {"1212", kDigital3,
     "Containert\xFC"
     "r"},
    {"1213", kSecurity, "Sicherheitskontakt"},
    {"1214", -1,
     "T\xFC"
     "rkontakt"},
};

const NameSlot* findNameSlot(const std::string& id)
{
    for (const NameSlot& slot : kNameSlots)
        if (id == slot.id)
            return &slot;
    return nullptr;
}

bool validPosition(int position)
{
    return position >= 0 && position < kAlarmPositions;
}

// Expects decimal digits only: "095" gives 95. An empty text, as threshold() returns for an
// unknown id, gives 0.
int thresholdNumber(const std::string& digits)
{
    int n = 0;
    for (char c : digits)
        n = n * 10 + (c - '0');
    return n;
}

}  // namespace

Cabinet::Cabinet(TimePoint origin) : origin_(origin)
{
    inUse_.fill(true);
    inUse_[kPhase3] = false;  // a single-feed cabinet with two phases wired
    // The ids must be those of isThresholdId(): "1011" switches the fan, "2404" is the temperature
    // alarm and "2402" the humidity alarm.
    thresholds_ = {{"1011", "077"}, {"2404", "095"}, {"2402", "090"}};
    for (const NameSlot& slot : kNameSlots)
        names_[slot.id] = slot.defaultName;
}

// A slow wave plus a 37 s ripple of a fifth of its size, so the value stays within 1.2 times the
// amplitude of the base. Example: the default 75.2 °F is about 77.9 after 150 s, which rounds to
// 78 and turns on the fan set to 77.
double Cabinet::drifted(double base, double amplitude, double periodSeconds, double phaseOffset, TimePoint t) const
{
    if (!drift_)
        return base;
    const double seconds = std::chrono::duration<double>(t - origin_).count();
    const double slow = std::sin(2.0 * std::numbers::pi * seconds / periodSeconds + phaseOffset);
    const double ripple = std::sin(2.0 * std::numbers::pi * seconds / 37.0 + phaseOffset);
    return base + amplitude * slow + amplitude * 0.2 * ripple;
}

int Cabinet::toWholeNumber(double value)
{
    // Clamped before the conversion, so the result fits three digits: -4 gives 0 and 1200 gives
    // 999.
    return static_cast<int>(std::lround(std::clamp(value, 0.0, 999.0)));
}

void Cabinet::setPhaseVolts(int phase, double volts)
{
    if (phase >= 0 && phase < 3)
        phaseVolts_[static_cast<std::size_t>(phase)] = volts;
}

int Cabinet::temperatureF(TimePoint t) const
{
    return toWholeNumber(drifted(temperatureF_, 2.5, 600.0, 0.0, t));
}

int Cabinet::humidity(TimePoint t) const
{
    return toWholeNumber(drifted(humidity_, 3.0, 900.0, 1.0, t));
}

int Cabinet::phaseVolts(int phase, TimePoint t) const
{
    // The range is tested first, so that kPhase1 + phase cannot name an input that is not a phase.
    if (phase < 0 || phase >= 3 || !inUse(kPhase1 + phase))
        return 0;
    // Periods of 300, 350 and 400 s and different offsets keep the phases from moving in step.
    return toWholeNumber(drifted(phaseVolts_[static_cast<std::size_t>(phase)], 2.0, 300.0 + 50.0 * phase, phase, t));
}

void Cabinet::setInputActive(int position, bool active)
{
    if (validPosition(position))
        inputActive_[static_cast<std::size_t>(position)] = active;
}

void Cabinet::setInUse(int position, bool inUse)
{
    if (validPosition(position))
        inUse_[static_cast<std::size_t>(position)] = inUse;
}

bool Cabinet::inUse(int position) const
{
    return validPosition(position) && inUse_[static_cast<std::size_t>(position)];
}

void Cabinet::raiseAlarm(int position, bool raised)
{
    if (validPosition(position))
        raised_[static_cast<std::size_t>(position)] = raised;
}

// The order decides: an input not in use never alarms, even when raised; a raised alarm wins over
// the measurement; only then does the position's own rule count.
bool Cabinet::alarm(int position, TimePoint t) const
{
    if (!inUse(position))
        return false;
    const auto index = static_cast<std::size_t>(position);
    if (raised_[index])
        return true;
    switch (position) {
    // Reaching the threshold is enough: with "090", 90 alarms and 89 does not.
    case kHumidity: return humidity(t) >= thresholdNumber(threshold("2402"));
    case kTemperature: return temperatureF(t) >= thresholdNumber(threshold("2404"));
    case kPhase1:
    case kPhase2:
    case kPhase3: {
        const int volts = phaseVolts(position - kPhase1, t);
        // The limits themselves are still good: 207 and 253 V do not alarm, 206 and 254 V do.
        return volts < kPhaseLowVolts || volts > kPhaseHighVolts;
    }
    case kSpare9:
    case kSpare10: return false;
    // Only the UPS, digital and security inputs get here, so setInputActive() has no effect on the
    // alarms of the other positions.
    default: return inputActive_[index];
    }
}

std::string Cabinet::alarmList(TimePoint t) const
{
    std::string list;
    for (int position = 0; position < kAlarmPositions; ++position) {
        if (position > 0)
            list += ',';
        // An input not in use leaves its field empty but keeps its comma, so later fields stay in
        // place. The initial state, with phase 3 unused, gives "0,0,0,0,,0,0,0,0,0,0,0,0,0,0".
        if (inUse(position))
            list += alarm(position, t) ? '1' : '0';
    }
    return list;
}

bool Cabinet::isThresholdId(const std::string& id)
{
    return id == "1011" || id == "2404" || id == "2402";
}

std::string Cabinet::threshold(const std::string& id) const
{
    const auto it = thresholds_.find(id);
    return it == thresholds_.end() ? std::string() : it->second;
}

void Cabinet::setThreshold(const std::string& id, const std::string& digits)
{
    // The digits are stored unchecked; the caller must pass digits only, as thresholdNumber()
    // relies on it.
    if (isThresholdId(id))
        thresholds_[id] = digits;
}

void Cabinet::setForced(Output output, bool forced)
{
    forced_[static_cast<std::size_t>(output)] = forced;
}

bool Cabinet::forced(Output output) const
{
    return forced_[static_cast<std::size_t>(output)];
}

bool Cabinet::outputOn(Output output, TimePoint t) const
{
    // Forcing can only turn an output on. Without it the output follows its automatic rule, and an
    // input not in use leaves its output off.
    if (forced(output))
        return true;
    switch (output) {
    case Output::Fan: return temperatureF(t) >= thresholdNumber(threshold("1011"));
    case Output::SecurityAlarm: return alarm(kSecurity, t);
    case Output::Digital1: return alarm(kDigital1, t);
    }
    return false;
}

bool Cabinet::isNameId(const std::string& id)
{
    return findNameSlot(id) != nullptr;
}

std::optional<int> Cabinet::namePosition(const std::string& id)
{
    const NameSlot* slot = findNameSlot(id);
    if (slot == nullptr || slot->position < 0)
        return std::nullopt;
    return slot->position;
}

bool Cabinet::nameUsable(const std::string& id) const
{
    // Tested first because namePosition() gives nullopt both for an unknown id and for the door
    // contact, and the door contact's name is always usable.
    if (!isNameId(id))
        return false;
    const auto position = namePosition(id);
    return !position || inUse(*position);
}

std::string Cabinet::name(const std::string& id) const
{
    const auto it = names_.find(id);
    return it == names_.end() ? std::string() : it->second;
}

void Cabinet::setName(const std::string& id, std::string name)
{
    // Cuts after 50 bytes, which splits no character as Windows-1252 uses one byte for each.
    if (isNameId(id))
        names_[id] = std::move(name).substr(0, kMaxNameLength);
}

}  // namespace rmk40sim
