// rmk40ctl: a small command-line client of the driver library. It prints the
// device's identity, readings, thresholds, outputs, names and alarm status,
// once or every two seconds, as text or JSON.

#include "app/platform/Windows1252.h"
#include "driver/PosixPort.h"

#include <rmk40.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

volatile std::sig_atomic_t stopRequested = 0;

struct Options {
    int com = 1;
    bool json = false;
    bool watch = false;
    int count = 0;  // with --watch: stop after so many readings (0: run on)
};

void Usage()
{
    std::puts("usage: rmk40ctl [--com N] [--json] [--watch [--count K]]\n"
              "  --com N    serial port COMN (1..9); COMN is the device in $RMK40_COMN,\n"
              "             else /dev/ttyS(N-1). Default COM1.\n"
              "  --json     print one JSON object per reading\n"
              "  --watch    read again every 2 s until interrupted (or K readings)");
}

bool ParseOptions(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--com" && i + 1 < argc)
            o.com = std::atoi(argv[++i]);
        else if (a == "--json")
            o.json = true;
        else if (a == "--watch")
            o.watch = true;
        else if (a == "--count" && i + 1 < argc)
            o.count = std::atoi(argv[++i]);
        else
            return false;
    }
    return o.com >= 1 && o.com <= 9;
}

// A library text, copied at once and turned into UTF-8.
std::string Text(const char* libraryText)
{
    return rmk40::Windows1252ToUtf8(libraryText ? libraryText : "");
}

std::string JsonString(const std::string& s)
{
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

const char* Level(int32_t level, const char* const labels[], int32_t count)
{
    return level >= 0 && level < count ? labels[level] : "?";
}

struct Reading {
    std::string alarms;
    int32_t temperature, humidity;
    int32_t phases[3];
    bool fan, secAlarm, dig1;
    int32_t fanLevel, tempAlarmLevel, humAlarmLevel;
};

struct Identity {
    std::string manufacturer, model, firmware, serial;
    std::vector<std::pair<std::string, std::string>> names;
};

Reading Read()
{
    Reading r {};
    r.alarms = Text(RMK40GetAlarms());
    r.fan = RMK40GetFanStatus();
    r.secAlarm = RMK40GetSecAlarm();
    r.dig1 = RMK40GetDig1Alarm();
    r.temperature = RMK40GetTemp();
    r.humidity = RMK40GetHum();
    r.fanLevel = RMK40TempFan(9);
    r.tempAlarmLevel = RMK40TempAlarm(9);
    r.humAlarmLevel = RMK40HumAlarm(9);
    for (int32_t p = 0; p < 3; ++p)
        r.phases[p] = RMK40GetPhase(p);
    return r;
}

Identity ReadIdentity()
{
    Identity id;
    id.manufacturer = Text(RMK40GetManufact());
    id.model = Text(RMK40GetModel());
    id.firmware = Text(RMK40GetSoftVer());
    id.serial = Text(RMK40GetSerIdent());
    for (int32_t i = 0; i < 3; ++i)
        id.names.emplace_back("phase" + std::to_string(i + 1), Text(RMK40PhaseName(i, "")));
    for (int32_t i = 0; i < 2; ++i) {
        id.names.emplace_back("ups" + std::to_string(i + 1) + "Battery", Text(RMK40BatteryName(i, "")));
        id.names.emplace_back("ups" + std::to_string(i + 1) + "Mains", Text(RMK40MainName(i, "")));
    }
    for (int32_t i = 0; i < 3; ++i)
        id.names.emplace_back("digital" + std::to_string(i + 1), Text(RMK40DigitalName(i, "")));
    id.names.emplace_back("security", Text(RMK40SecName("")));
    id.names.emplace_back("door", Text(RMK40DoorName("")));
    return id;
}

const char* const kFanLevels[] = {"25 °C", "30 °C", "35 °C", "40 °C"};
const char* const kTempLevels[] = {"35 °C", "40 °C", "45 °C", "50 °C"};
const char* const kHumLevels[] = {"90 %", "95 %"};

void PrintText(const Identity& id, const Reading& r, bool withIdentity)
{
    if (withIdentity) {
        std::printf("Manufacturer:  %s\nModel:         %s\nFirmware:      %s\nSerial:        %s\n",
                    id.manufacturer.c_str(), id.model.c_str(), id.firmware.c_str(), id.serial.c_str());
        for (const auto& [key, name] : id.names)
            std::printf("Name %-9s %s\n", (key + ":").c_str(), name.c_str());
    }
    std::printf("Temperature:   %d °C\nHumidity:      %d %%\nPhases:        %d V  %d V  %d V\n", r.temperature,
                r.humidity, r.phases[0], r.phases[1], r.phases[2]);
    std::printf("Thresholds:    fan %s, temperature alarm %s, humidity alarm %s\n", Level(r.fanLevel, kFanLevels, 4),
                Level(r.tempAlarmLevel, kTempLevels, 4), Level(r.humAlarmLevel, kHumLevels, 2));
    std::printf("Outputs:       fan %s, security alarm %s, digital 1 %s\n", r.fan ? "on" : "off",
                r.secAlarm ? "on" : "off", r.dig1 ? "on" : "off");
    std::printf("Alarm status:  %s\n", r.alarms.empty() ? "(no answer)" : r.alarms.c_str());
    std::fflush(stdout);
}

void PrintJson(const Identity& id, const Reading& r)
{
    std::string out = "{\"manufacturer\":" + JsonString(id.manufacturer) + ",\"model\":" + JsonString(id.model)
        + ",\"firmware\":" + JsonString(id.firmware) + ",\"serial\":" + JsonString(id.serial) + ",\"names\":{";
    for (size_t i = 0; i < id.names.size(); ++i)
        out += (i ? "," : "") + JsonString(id.names[i].first) + ":" + JsonString(id.names[i].second);
    out += "},\"temperature\":" + std::to_string(r.temperature) + ",\"humidity\":" + std::to_string(r.humidity)
        + ",\"phases\":[" + std::to_string(r.phases[0]) + "," + std::to_string(r.phases[1]) + ","
        + std::to_string(r.phases[2]) + "]" + ",\"levels\":{\"fan\":" + std::to_string(r.fanLevel) + ",\"tempAlarm\":"
        + std::to_string(r.tempAlarmLevel) + ",\"humAlarm\":" + std::to_string(r.humAlarmLevel) + "}"
        + ",\"outputs\":{\"fan\":" + (r.fan ? "true" : "false") + ",\"secAlarm\":" + (r.secAlarm ? "true" : "false")
        + ",\"dig1\":" + (r.dig1 ? "true" : "false") + "},\"alarms\":" + JsonString(r.alarms) + "}";
    std::puts(out.c_str());
    std::fflush(stdout);
}

// Why the first connect failed: the port's own reason when it does not open
// (asked after RMK40Close, which frees a port the library still holds), else
// the device's silence.
void ReportNoDevice(int com)
{
    rmk40::PosixPort probe;
    if (probe.PortAvailable(com - 1) || probe.LastOpenFailure().empty())
        std::fprintf(stderr, "rmk40ctl: no RMK40 answers on COM%d\n", com);
    else
        std::fprintf(stderr, "rmk40ctl: cannot open COM%d: %s\n", com,
                     rmk40::PortFailureWithHint(probe.LastOpenFailure(), probe.LastOpenError()).c_str());
}

}  // namespace

int main(int argc, char** argv)
{
    Options o;
    if (!ParseOptions(argc, argv, o)) {
        Usage();
        return 2;
    }
    std::signal(SIGINT, [](int) { stopRequested = 1; });
    std::signal(SIGTERM, [](int) { stopRequested = 1; });

    if (!RMK40Init(o.com - 1)) {
        RMK40Close();
        ReportNoDevice(o.com);
        return 1;
    }
    // The names' not-in-use texts come from the alarm status: read it first.
    RMK40GetAlarms();
    const Identity id = ReadIdentity();
    for (int n = 1; !stopRequested; ++n) {
        const Reading r = Read();
        if (o.json)
            PrintJson(id, r);
        else
            PrintText(id, r, n == 1);
        if (!o.watch || (o.count > 0 && n >= o.count))
            break;
        if (!o.json)
            std::puts("");
        for (int tenth = 0; tenth < 20 && !stopRequested; ++tenth)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    RMK40Close();
    return 0;
}
