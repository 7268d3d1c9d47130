#include "cabinet/LibraryDevice.h"

#include <rmk40.h>

namespace rmk40 {

namespace {

constexpr int kPortCount = 9;  // COM1 .. COM9

// The handle's texts live in its buffers until its next call: copy at once.
Answer<std::string> TextAnswer(int status, const char* text)
{
    // A good status with a null or empty text counts as no answer too, so a text that is answered
    // has at least one character.
    if (status != RMK40_OK || text == nullptr || text[0] == '\0')
        return NoAnswer;
    return std::string(text);
}

Answer<int> NumberAnswer(int status, std::int32_t value)
{
    if (status != RMK40_OK)
        return NoAnswer;
    return value;
}

using TextCall = int(RMK40_CALL*)(rmk40_t*, const char**);

TextCall IdentityCallOf(IdentityField field)
{
    switch (field) {
    case IdentityField::Manufacturer: return rmk40_get_manufact;
    case IdentityField::Model: return rmk40_get_model;
    case IdentityField::Firmware: return rmk40_get_soft_ver;
    case IdentityField::Serial: return rmk40_get_ser_ident;
    }
    // Reached only with a value outside the four enumerators.
    return rmk40_get_model;
}

// The library's name call of each kind of numbered source, taking the
// source's number less one as its index; the catalogue says which input has
// which kind and number.
using IndexedNameCall = int(RMK40_CALL*)(rmk40_t*, std::int32_t, const char*, const char**);

struct KindNameCall {
    AlarmSourceKind Kind;
    IndexedNameCall Call;
};

// The security contact and the door are missing here because their library calls take no index;
// CallName deals with them before it searches this table.
constexpr KindNameCall kIndexedNameCalls[] = {
    {AlarmSourceKind::Phase, rmk40_phase_name},
    {AlarmSourceKind::UpsBattery, rmk40_battery_name},
    {AlarmSourceKind::UpsMains, rmk40_main_name},
    {AlarmSourceKind::DigitalInput, rmk40_digital_name},
};

using LevelCall = int(RMK40_CALL*)(rmk40_t*, std::int32_t, std::int32_t*);

LevelCall LevelCallOf(Threshold which)
{
    switch (which) {
    case Threshold::Fan: return rmk40_temp_fan;
    case Threshold::TemperatureAlarm: return rmk40_temp_alarm;
    case Threshold::HumidityAlarm: return rmk40_hum_alarm;
    }
    return rmk40_temp_fan;
}

using StateCall = int(RMK40_CALL*)(rmk40_t*, bool*);

// False stands both for an output that is off and for a call that failed; Status() tells the two
// apart. The library's set functions have the same signature, so ToggleOutput uses this helper as
// well.
bool StateAnswer(rmk40_t* handle, StateCall call)
{
    bool on = false;
    return call(handle, &on) == RMK40_OK && on;
}

}  // namespace

// Releases the handle. Copying is deleted in the class, so no second object can close the same
// one.
LibraryDevice::~LibraryDevice()
{
    Close();
}

bool LibraryDevice::Open(int portIndex)
{
    // Index 8 gives COM9 and is the last one accepted. A refused index still ends the present
    // connection, and the reason is set after Close because Close overwrites it when a handle was
    // open.
    if (portIndex < 0 || portIndex >= kPortCount) {
        Close();
        unopened_ = "port index " + std::to_string(portIndex) + " names no port (COM1 to COM9)";
        return false;
    }
    return OpenPort("COM" + std::to_string(portIndex + 1));
}

bool LibraryDevice::OpenPort(const std::string& port)
{
    Close();
    handle_ = rmk40_open(port.c_str());
    // Only a null handle is taken as lack of memory. A port that could not be opened shows in the
    // handle's status instead, and that handle is kept until the next Close so that Reason can
    // report the cause.
    if (handle_ == nullptr)
        unopened_ = port + ": no memory for a connection";
    return Status() == RMK40_OK;
}

void LibraryDevice::Close()
{
    // Without a handle nothing changes, so the reason of a refused open survives another Close.
    if (handle_ == nullptr)
        return;
    rmk40_close(handle_);
    // Keeps a later Close, such as the destructor's, from releasing the handle twice.
    handle_ = nullptr;
    unopened_ = "not connected";
}

int LibraryDevice::Status() const
{
    return handle_ ? rmk40_last_status(handle_) : RMK40_NOT_CONNECTED;
}

std::string LibraryDevice::Reason() const
{
    return handle_ ? rmk40_strerror(handle_) : unopened_;
}

Answer<std::string> LibraryDevice::Identity(IdentityField field)
{
    const char* text = nullptr;
    const int status = IdentityCallOf(field)(handle_, &text);
    return TextAnswer(status, text);
}

// After a query the device did not answer, the handle's status buffer holds
// the terminator at position 0 and the previous marks behind it.
AlarmStatus LibraryDevice::ReadAlarmStatus()
{
    const char* status = nullptr;
    // The returned status is not needed: the buffer itself shows an unanswered query by its
    // terminator at position 0. If the pointer stays null, a default AlarmStatus is returned.
    rmk40_get_alarms(handle_, &status);
    return status ? AlarmStatus::FromBuffer(status) : AlarmStatus {};
}

Answer<int> LibraryDevice::Temperature()
{
    std::int32_t celsius = 0;
    const int status = rmk40_get_temp(handle_, &celsius);
    return NumberAnswer(status, celsius);
}

Answer<int> LibraryDevice::Humidity()
{
    std::int32_t percent = 0;
    const int status = rmk40_get_hum(handle_, &percent);
    return NumberAnswer(status, percent);
}

// The library sends nothing for a phase its last status marks absent.
Answer<int> LibraryDevice::Phase(int phaseIndex)
{
    std::int32_t volts = 0;
    const int status = rmk40_get_phase(handle_, phaseIndex, &volts);
    return NumberAnswer(status, volts);
}

bool LibraryDevice::OutputOn(Output output)
{
    switch (output) {
    case Output::Fan: return StateAnswer(handle_, rmk40_get_fan_status);
    case Output::SecurityAlarm: return StateAnswer(handle_, rmk40_get_sec_alarm);
    case Output::Digital1: return StateAnswer(handle_, rmk40_get_dig1_alarm);
    }
    return false;
}

Answer<int> LibraryDevice::ReadThreshold(Threshold which)
{
    // ThresholdReadBack as the argument asks for the present step instead of setting one. The
    // variable starts with the same value, so a call that reports success without filling it in is
    // still recognised as unanswered. A level that is no step of the scale is dropped as well.
    std::int32_t level = ThresholdReadBack;
    const int status = LevelCallOf(which)(handle_, ThresholdReadBack, &level);
    if (status != RMK40_OK || level == ThresholdReadBack || !ScaleOf(which).HasStep(level))
        return NoAnswer;
    return level;
}

Answer<int> LibraryDevice::SetThreshold(Threshold which, int index)
{
    // The level is passed on without the scale check of ReadThreshold, because an index below 0 is
    // answered as given and need not be a step.
    std::int32_t level = ThresholdReadBack;
    const int status = LevelCallOf(which)(handle_, index, &level);
    return NumberAnswer(status, level);
}

// The library answers "not forced" also for a switch the device did not
// acknowledge; only its status tells the two apart.
Answer<bool> LibraryDevice::ToggleOutput(Output output)
{
    const StateCall call = output == Output::Fan ? rmk40_set_fan_status
        : output == Output::SecurityAlarm        ? rmk40_set_sec_alarm
                                                 : rmk40_set_dig1_alarm;
    bool on = false;
    if (call(handle_, &on) != RMK40_OK)
        return NoAnswer;
    return on;
}

int LibraryDevice::CallName(NamedInput input, const char* name, const char** result)
{
    // The door has no status position of its own; the security contact
    // stands for it in the catalogue.
    if (input == NamedInput::Door)
        return rmk40_door_name(handle_, name, result);
    const AlarmSource& source = StatusSourceOf(input);
    if (source.Kind == AlarmSourceKind::Security)
        return rmk40_sec_name(handle_, name, result);
    // Digital2, for example, belongs to the DigitalInput source with number 2 and so calls
    // rmk40_digital_name with index 1.
    for (const KindNameCall& call : kIndexedNameCalls)
        if (call.Kind == source.Kind)
            return call.Call(handle_, source.Number - 1, name, result);
    // Reached only if a kind has a named input but no row in the table.
    return RMK40_INVALID;
}

// An input the last status marks absent reads as the library's not-in-use
// text.
Answer<std::string> LibraryDevice::ReadName(NamedInput input)
{
    const char* name = nullptr;
    // The empty name turns the library's name call into a read.
    int status = CallName(input, "", &name);
    // TextAnswer drops the text for any status but RMK40_OK, so the not-in-use status is replaced
    // to let the library's text through.
    if (status == RMK40_NOT_IN_USE)
        status = RMK40_OK;
    return TextAnswer(status, name);
}

Answer<std::string> LibraryDevice::WriteName(NamedInput input, std::string_view name)
{
    // A string_view need not end in a terminator, which the C call relies on. The copy has to live
    // until CallName returns.
    const std::string terminated(name);
    const char* written = nullptr;
    const int status = CallName(input, terminated.c_str(), &written);
    return TextAnswer(status, written);
}

}  // namespace rmk40
