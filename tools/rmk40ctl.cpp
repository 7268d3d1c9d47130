// rmk40ctl: a small command-line client of the driver library. It prints the
// device's identity, readings, thresholds, outputs, names and alarm status,
// once or every two seconds, as text or JSON.

#include "app/platform/Windows1252.h"
#include "cabinet/LibraryDevice.h"
#include "cabinet/ThresholdScale.h"
#include "driver/PosixPort.h"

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

using rmk40::Answer;
using rmk40::Device;
using rmk40::NamedInput;
using rmk40::Output;
using rmk40::Threshold;

// A device text in UTF-8; the empty text for no answer.
std::string Text(const Answer<std::string>& deviceText)
{
    return rmk40::Windows1252ToUtf8(deviceText.value_or(std::string()));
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

// "25 °C", or "?" for no answer.
std::string Level(Threshold which, int32_t level)
{
    const rmk40::ThresholdScale& scale = rmk40::ScaleOf(which);
    if (!scale.HasStep(level))
        return "?";
    return std::to_string(scale.ValueOf(level)) + " " + rmk40::Windows1252ToUtf8(scale.Unit);
}

// The library's read-back failure 9 stands for no answer in the JSON.
int32_t LevelNumber(const Answer<int>& level)
{
    return level.value_or(rmk40::ThresholdReadBack);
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

// Every phase is asked: the library answers an absent one itself, with 0.
Reading Read(Device& device)
{
    Reading r {};
    r.alarms = Text(device.ReadAlarmStatus().Text);
    r.fan = device.OutputOn(Output::Fan);
    r.secAlarm = device.OutputOn(Output::SecurityAlarm);
    r.dig1 = device.OutputOn(Output::Digital1);
    r.temperature = device.Temperature().value_or(0);
    r.humidity = device.Humidity().value_or(0);
    r.fanLevel = LevelNumber(device.ReadThreshold(Threshold::Fan));
    r.tempAlarmLevel = LevelNumber(device.ReadThreshold(Threshold::TemperatureAlarm));
    r.humAlarmLevel = LevelNumber(device.ReadThreshold(Threshold::HumidityAlarm));
    for (int32_t p = 0; p < 3; ++p)
        r.phases[p] = device.Phase(p).value_or(0);
    return r;
}

// The names under their keys, in the device's order.
constexpr std::pair<const char*, NamedInput> kNameKeys[] = {
    {"phase1", NamedInput::Phase1},       {"phase2", NamedInput::Phase2},
    {"phase3", NamedInput::Phase3},       {"ups1Battery", NamedInput::Ups1Battery},
    {"ups1Mains", NamedInput::Ups1Mains}, {"ups2Battery", NamedInput::Ups2Battery},
    {"ups2Mains", NamedInput::Ups2Mains}, {"digital1", NamedInput::Digital1},
    {"digital2", NamedInput::Digital2},   {"digital3", NamedInput::Digital3},
    {"security", NamedInput::Security},   {"door", NamedInput::Door},
};

Identity ReadIdentity(Device& device)
{
    Identity id;
    id.manufacturer = Text(device.Identity(rmk40::IdentityField::Manufacturer));
    id.model = Text(device.Identity(rmk40::IdentityField::Model));
    id.firmware = Text(device.Identity(rmk40::IdentityField::Firmware));
    id.serial = Text(device.Identity(rmk40::IdentityField::Serial));
    for (const auto& [key, input] : kNameKeys)
        id.names.emplace_back(key, Text(device.ReadName(input)));
    return id;
}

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
    std::printf("Thresholds:    fan %s, temperature alarm %s, humidity alarm %s\n",
                Level(Threshold::Fan, r.fanLevel).c_str(), Level(Threshold::TemperatureAlarm, r.tempAlarmLevel).c_str(),
                Level(Threshold::HumidityAlarm, r.humAlarmLevel).c_str());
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

    rmk40::LibraryDevice device;
    if (!device.Open(o.com - 1)) {
        device.Close();
        ReportNoDevice(o.com);
        return 1;
    }
    // The names' not-in-use texts come from the alarm status: read it first.
    device.ReadAlarmStatus();
    const Identity id = ReadIdentity(device);
    for (int n = 1; !stopRequested; ++n) {
        const Reading r = Read(device);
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
    device.Close();
    return 0;
}
