/*
 * Drives the driver library for one port: reinitialise opens it and reads the cabinet's identity,
 * poll takes one reading, and families combines reading, identity and poll status into metrics.
 * The status string from RMK40GetAlarms decides which inputs exist. An unanswered poll drops the
 * reading, while the identity stays until the next successful initialisation replaces it.
 */
#include "exporter/LibraryCabinet.h"

#include "exporter/PortProblem.h"

#include "driver/PosixPort.h"

#include <rmk40.h>

namespace rmk40::exporter {

namespace {

// Gives an empty text for null, because building a std::string from a null pointer is undefined.
std::string Copy(const char* libraryText)
{
    return libraryText ? libraryText : "";
}

CabinetIdentity ReadIdentity()
{
    CabinetIdentity id;
    id.manufacturer = Copy(RMK40GetManufact());
    id.model = Copy(RMK40GetModel());
    id.firmware = Copy(RMK40GetSoftVer());
    id.serial = Copy(RMK40GetSerIdent());
    const std::string status = Copy(RMK40GetAlarms());
    // An input is left out when its position holds an X or lies beyond the end of a short status
    // string. Phases use positions 2 to 4, the UPS inputs 5 to 8 and the digital inputs 11 to 13.
    auto inUse
        = [&status](int position) { return position < static_cast<int>(status.size()) && status[position] != 'X'; };
    id.names.emplace_back("humidity", "Feuchtigkeit");
    id.names.emplace_back("temperature", "Temperatur");
    for (int i = 0; i < 3; ++i)
        if (inUse(2 + i))
            id.names.emplace_back("phase" + std::to_string(i + 1), Copy(RMK40PhaseName(i, "")));
    for (int i = 0; i < 2; ++i) {
        // Battery and mains positions alternate: i = 0 gives 5 and 6, i = 1 gives 7 and 8.
        if (inUse(5 + 2 * i))
            id.names.emplace_back("ups" + std::to_string(i + 1) + "_battery", Copy(RMK40BatteryName(i, "")));
        if (inUse(6 + 2 * i))
            id.names.emplace_back("ups" + std::to_string(i + 1) + "_mains", Copy(RMK40MainName(i, "")));
    }
    for (int i = 0; i < 3; ++i)
        if (inUse(11 + i))
            id.names.emplace_back("digital" + std::to_string(i + 1), Copy(RMK40DigitalName(i, "")));
    id.names.emplace_back("security", Copy(RMK40SecName("")));
    return id;
}

// Maps 9, the argument poll passes to the level calls, to no level; other values, 0 included, pass
// through.
std::optional<int> Level(int32_t level)
{
    return level == 9 ? std::nullopt : std::optional<int>(level);
}

}  // namespace

LibraryCabinet::LibraryCabinet(int portIndex) : portIndex_(portIndex)
{
}

LibraryCabinet::~LibraryCabinet()
{
    if (open_)
        RMK40Close();
}

std::optional<std::string> LibraryCabinet::reinitialise()
{
    if (open_)
        RMK40Close();
    open_ = RMK40Init(portIndex_);
    if (!open_) {
        // The port is probed only after the library has failed, to tell a port that does not open
        // from a device that stays silent.
        const std::string problem = PortProblem(portIndex_);
        return problem.empty() ? "no RMK40 answers on " + PortDevicePath(portIndex_) : problem;
    }
    identity_ = ReadIdentity();
    return std::nullopt;
}

cabinet::TickOutcome LibraryCabinet::poll()
{
    CabinetReading r;
    const std::string status = Copy(RMK40GetAlarms());
    // An empty status counts as no answer; the old reading goes, so that it is not served as
    // current.
    if (status.empty()) {
        reading_.reset();
        return cabinet::TickOutcome::Unanswered;
    }
    r.status = status;
    r.fan = RMK40GetFanStatus();
    r.securityAlarm = RMK40GetSecAlarm();
    r.digital1 = RMK40GetDig1Alarm();
    r.temperatureCelsius = RMK40GetTemp();
    r.humidityPercent = RMK40GetHum();
    r.fanLevel = Level(RMK40TempFan(9));
    r.temperatureAlarmLevel = Level(RMK40TempAlarm(9));
    r.humidityAlarmLevel = Level(RMK40HumAlarm(9));
    for (int p = 0; p < 3; ++p)
        if (status.size() > static_cast<size_t>(p + 2) && status[p + 2] != 'X')
            r.phaseVolts[p] = RMK40GetPhase(p);
    metrics_.observe(r);
    reading_ = r;
    return cabinet::TickOutcome::Answered;
}

void LibraryCabinet::forgetReadings()
{
    reading_.reset();
}

PublishedMetrics::Families LibraryCabinet::families(const PollStatus& status) const
{
    // A status that is not up hides a reading still held, but the identity is passed on
    // regardless.
    return metrics_.families(status.up ? reading_ : std::nullopt, identity_, status);
}

}  // namespace rmk40::exporter
