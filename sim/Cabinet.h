#pragma once
// The monitored cabinet as the device sees it: measurements (with an optional
// slow drift), input states, which inputs are wired, the thresholds the host
// chose, the outputs, the stored input names and the identity texts. The
// alarm list and the output states are derived from these on every query.

#include "sim/AlarmPosition.h"
#include "sim/SimClock.h"

#include <array>
#include <map>
#include <optional>
#include <string>

namespace rmk40sim {

/// The three outputs the host can force on.
enum class Output { Fan, SecurityAlarm, Digital1 };

class Cabinet {
public:
    static constexpr std::size_t kMaxNameLength = 50;
    static constexpr int kPhaseLowVolts = 207;
    static constexpr int kPhaseHighVolts = 253;

    explicit Cabinet(TimePoint origin);

    // Measurements. Temperatures are kept in degrees Fahrenheit, as on the wire.
    void setTemperatureF(double fahrenheit) { temperatureF_ = fahrenheit; }
    void setHumidity(double percent) { humidity_ = percent; }
    void setPhaseVolts(int phase, double volts);  ///< phase 0..2
    void setDrift(bool on) { drift_ = on; }
    bool drift() const { return drift_; }

    int temperatureF(TimePoint t) const;
    int humidity(TimePoint t) const;
    int phaseVolts(int phase, TimePoint t) const;  ///< 0 for a phase not in use

    // Inputs: true means the input reports trouble (battery fault, mains
    // failure, digital input active, contact open).
    void setInputActive(int position, bool active);
    void setDoorOpen(bool open) { doorOpen_ = open; }
    bool doorOpen() const { return doorOpen_; }
    void setInUse(int position, bool inUse);
    bool inUse(int position) const;
    void raiseAlarm(int position, bool raised);
    void clearRaisedAlarms() { raised_.fill(false); }

    bool alarm(int position, TimePoint t) const;
    /// The 15 comma-separated fields, empty for inputs not in use.
    std::string alarmList(TimePoint t) const;

    // Thresholds, kept as the three digits the host wrote.
    static bool isThresholdId(const std::string& id);
    std::string threshold(const std::string& id) const;
    void setThreshold(const std::string& id, const std::string& digits);

    void setForced(Output output, bool forced);
    bool forced(Output output) const;
    bool outputOn(Output output, TimePoint t) const;

    // Input names by parameter id ("1201" .. "1214").
    static bool isNameId(const std::string& id);
    /// The alarm position of a named input, none for the door contact.
    static std::optional<int> namePosition(const std::string& id);
    bool nameUsable(const std::string& id) const;
    std::string name(const std::string& id) const;
    void setName(const std::string& id, std::string name);
    const std::map<std::string, std::string>& names() const { return names_; }

    // Identity texts.
    std::string manufacturer = "Talvorn";
    std::string model = "RMK40";
    std::string firmware = "2.1";
    std::string serial = "RMK40-0815-4711";

private:
    double drifted(double base, double amplitude, double periodSeconds, double phaseOffset, TimePoint t) const;
    static int toWholeNumber(double value);

    TimePoint origin_;
    bool drift_ = true;
    double temperatureF_ = 75.2;  // 24 °C
    double humidity_ = 45.0;
    std::array<double, 3> phaseVolts_ {230.0, 229.0, 231.0};
    std::array<bool, kAlarmPositions> inputActive_ {};
    std::array<bool, kAlarmPositions> inUse_ {};
    std::array<bool, kAlarmPositions> raised_ {};
    bool doorOpen_ = false;
    std::map<std::string, std::string> thresholds_;
    std::array<bool, 3> forced_ {};
    std::map<std::string, std::string> names_;
};

}  // namespace rmk40sim
