#include "cabinet/LibraryDevice.h"

#include <rmk40.h>

#include <cstring>

namespace rmk40 {

namespace {

// The library's texts live in its buffers until the next call: copy at once.
Answer<std::string> TextAnswer(const char* text)
{
    if (text == nullptr || text[0] == '\0')
        return NoAnswer;
    return std::string(text);
}

Answer<int> LevelAnswer(Threshold which, std::int32_t level)
{
    if (level == ThresholdReadBack || !ScaleOf(which).HasStep(level))
        return NoAnswer;
    return level;
}

using LevelCall = std::int32_t (*)(std::int32_t);

LevelCall LevelCallOf(Threshold which)
{
    switch (which) {
    case Threshold::Fan: return RMK40TempFan;
    case Threshold::TemperatureAlarm: return RMK40TempAlarm;
    case Threshold::HumidityAlarm: return RMK40HumAlarm;
    }
    return RMK40TempFan;
}

}  // namespace

bool LibraryDevice::Open(int portIndex)
{
    lastMarks_ = {};
    return RMK40Init(portIndex);
}

void LibraryDevice::Close()
{
    RMK40Close();
}

Answer<std::string> LibraryDevice::Identity(IdentityField field)
{
    switch (field) {
    case IdentityField::Manufacturer: return TextAnswer(RMK40GetManufact());
    case IdentityField::Model: return TextAnswer(RMK40GetModel());
    case IdentityField::Firmware: return TextAnswer(RMK40GetSoftVer());
    case IdentityField::Serial: return TextAnswer(RMK40GetSerIdent());
    }
    return NoAnswer;
}

AlarmStatus LibraryDevice::ReadAlarmStatus()
{
    AlarmStatus status = AlarmStatus::FromBuffer(RMK40GetAlarms());
    lastMarks_ = status.Marks;
    return status;
}

Answer<int> LibraryDevice::Temperature()
{
    return RMK40GetTemp();
}

Answer<int> LibraryDevice::Humidity()
{
    return RMK40GetHum();
}

Answer<int> LibraryDevice::Phase(int phaseIndex)
{
    // The library sends nothing for a phase its status marks absent.
    const std::int32_t volts = RMK40GetPhase(phaseIndex);
    if (phaseIndex < 0 || phaseIndex > 2 || lastMarks_[static_cast<std::size_t>(2 + phaseIndex)] == 'X')
        return NoAnswer;
    return volts;
}

bool LibraryDevice::OutputOn(Output output)
{
    switch (output) {
    case Output::Fan: return RMK40GetFanStatus();
    case Output::SecurityAlarm: return RMK40GetSecAlarm();
    case Output::Digital1: return RMK40GetDig1Alarm();
    }
    return false;
}

Answer<int> LibraryDevice::ReadThreshold(Threshold which)
{
    return LevelAnswer(which, LevelCallOf(which)(ThresholdReadBack));
}

Answer<int> LibraryDevice::SetThreshold(Threshold which, int index)
{
    const std::int32_t level = LevelCallOf(which)(index);
    if (level == ThresholdReadBack)
        return NoAnswer;
    return level;
}

bool LibraryDevice::ToggleOutput(Output output)
{
    switch (output) {
    case Output::Fan: return RMK40SetFanStatus();
    case Output::SecurityAlarm: return RMK40SetSecAlarm();
    case Output::Digital1: return RMK40SetDig1Alarm();
    }
    return false;
}

const char* LibraryDevice::CallName(NamedInput input, const char* name)
{
    switch (input) {
    case NamedInput::Phase1: return RMK40PhaseName(0, name);
    case NamedInput::Phase2: return RMK40PhaseName(1, name);
    case NamedInput::Phase3: return RMK40PhaseName(2, name);
    case NamedInput::Ups1Battery: return RMK40BatteryName(0, name);
    case NamedInput::Ups1Mains: return RMK40MainName(0, name);
    case NamedInput::Ups2Battery: return RMK40BatteryName(1, name);
    case NamedInput::Ups2Mains: return RMK40MainName(1, name);
    case NamedInput::Digital1: return RMK40DigitalName(0, name);
    case NamedInput::Digital2: return RMK40DigitalName(1, name);
    case NamedInput::Digital3: return RMK40DigitalName(2, name);
    case NamedInput::Security: return RMK40SecName(name);
    case NamedInput::Door: return RMK40DoorName(name);
    }
    return nullptr;
}

Answer<std::string> LibraryDevice::ReadName(NamedInput input)
{
    return TextAnswer(CallName(input, ""));
}

Answer<std::string> LibraryDevice::WriteName(NamedInput input, std::string_view name)
{
    const std::string terminated(name);
    return TextAnswer(CallName(input, terminated.c_str()));
}

}  // namespace rmk40
