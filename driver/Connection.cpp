// The handle calls: one connection each, with a status per call and the
// reason of its failure.

#include "driver/DeviceCalls.h"
#include "driver/PortByName.h"
#include "driver/PortFailure.h"
#include "driver/PortName.h"
#include "driver/include/rmk40.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <string>

// Everything behind one handle. driver keeps a pointer to port, so the object must stay where it
// was built: a copy's driver would still point at the first one's port. status and reason describe
// the latest outcome and start as not connected.
struct rmk40_connection {
    explicit rmk40_connection(const char* portName) : name(portName), port(name) { driver.Port = &port; }

    std::string name;
    rmk40::PortByName port;
    rmk40::DriverState driver;
    int status = RMK40_NOT_CONNECTED;
    std::string reason = "not connected";
};

namespace rmk40 {

namespace {

// What a name call leaves in *result when it is refused for its name or index, so that the caller
// reads an empty text and not a stray pointer.
const char kEmpty[] = "";

// Records status and reason together, so that they cannot disagree, and hands the status back for
// the caller to return. Success clears the reason of an earlier failure.
int Settle(rmk40_t* c, int status, std::string reason = {})
{
    c->status = status;
    c->reason = status == RMK40_OK ? std::string() : std::move(reason);
    return status;
}

// Why the last exchange got no answer.
int ExchangeFailed(rmk40_t* c)
{
    // The order of the tests decides the answer. A closed connection is reported as such whatever
    // the handle says, and silence is blamed on the device only once the port is open and a
    // request was built.
    const DriverState& s = c->driver;
    if (s.PortGone)
        return Settle(c, RMK40_HUNG_UP, c->name + ": the connection closed");
    if (s.PortHandle <= 0)
        return Settle(c, RMK40_NOT_CONNECTED, c->name + ": not connected");
    if (s.RequestLength == 0)
        return Settle(c, RMK40_INVALID, "the request does not fit a frame");
    return Settle(c, RMK40_NO_ANSWER, c->name + ": no answer");
}

// Judges a call by the Answered flag in the driver state, so it belongs right after that call.
// Number and rmk40_get_phase clear the flag beforehand to turn a reading that is too short into a
// failure.
int Outcome(rmk40_t* c)
{
    return c->driver.Answered ? Settle(c, RMK40_OK) : ExchangeFailed(c);
}

// Refuses a call over its arguments. Only status and reason change; the driver state stays as it
// was.
int Invalid(rmk40_t* c, const char* what)
{
    return Settle(c, RMK40_INVALID, what);
}

// The status of a port that did not open.
int OpenStatus(int error, const std::string& failure)
{
    // EINVAL counts as the caller's mistake only if the failure text contains "://". Without it
    // the same error falls through to RMK40_PORT_FAILED.
    if (error == EINVAL && failure.find("://") != std::string::npos)
        return RMK40_INVALID;
    if (error == EBUSY || error == EWOULDBLOCK)
        return RMK40_PORT_HELD;
    return RMK40_PORT_FAILED;
}

// Runs Init and, if that fails, works out from the state left behind how far it got. A handle
// above 0 means the port did open, so the trouble is a closed connection or a silent device.
// Otherwise the port's own error number and text decide.
int Connect(rmk40_t* c)
{
    DriverState& s = c->driver;
    if (Init(s, 0))
        return Settle(c, RMK40_OK);
    if (s.PortHandle > 0 && s.PortGone)
        return Settle(c, RMK40_HUNG_UP, c->name + ": the connection closed");
    if (s.PortHandle > 0)
        return Settle(c, RMK40_NO_ANSWER, c->name + ": no answer from the device");
    const int error = c->port.OpenError();
    const std::string failure = c->port.OpenFailure();
    return Settle(c, OpenStatus(error, failure), PortFailureWithHint(failure.empty() ? c->name : failure, error));
}

// Gate for the calls with a result pointer. A null handle has no place to record a reason, so the
// caller gets just the status; a null result is recorded on the handle.
template <typename T>
bool Usable(rmk40_t* c, T* result)
{
    if (c == nullptr)
        return false;
    if (result == nullptr) {
        Invalid(c, "no place for the result");
        return false;
    }
    return true;
}

// *text takes the pointer that call returns, without a copy, and is set even if the exchange
// failed. Check the status before using it.
int Text(rmk40_t* c, const char** text, const char* (*call)(DriverState&))
{
    if (!Usable(c, text))
        return RMK40_INVALID;
    *text = call(c->driver);
    return Outcome(c);
}

// A three-digit reading: answered, and with at least the digits it needs.
int Number(rmk40_t* c, int32_t* value, int32_t (*call)(DriverState&))
{
    if (!Usable(c, value))
        return RMK40_INVALID;
    *value = call(c->driver);
    // A reply of fewer than two characters is no reading: "7" fails, "07" passes. With Answered
    // cleared, Outcome goes on to ExchangeFailed for the status. *value is not reset, so it counts
    // only with RMK40_OK.
    if (c->driver.Answered && std::strlen(c->driver.ValueBuffer) < 2)
        c->driver.Answered = false;
    return Outcome(c);
}

// *on is written before the outcome is known, so false says nothing unless the status is RMK40_OK.
int State(rmk40_t* c, bool* on, bool (*call)(DriverState&))
{
    if (!Usable(c, on))
        return RMK40_INVALID;
    *on = call(c->driver);
    return Outcome(c);
}

constexpr int32_t kNoLevel = 9;

int Level(rmk40_t* c, int32_t level, int32_t* result, int32_t (*call)(DriverState&, int32_t))
{
    if (!Usable(c, result))
        return RMK40_INVALID;
    *result = call(c->driver, level);
    const int status = Outcome(c);
    // An answered exchange can still fail here: for level 3 a result of 9 becomes RMK40_NO_ANSWER,
    // with the raw reply in the reason. For a negative level the 9 is passed on with RMK40_OK.
    if (status == RMK40_OK && *result == kNoLevel && level >= 0)
        return Settle(c, RMK40_NO_ANSWER,
                      c->name + ": the device's threshold is no level (" + c->driver.ValueBuffer + ")");
    return status;
}

// A name written (the caller's own text comes back), read, or the text that
// stands for an input not in use.
int Name(rmk40_t* c, const char* name, const char** result, const char* answer)
{
    *result = answer;
    // After a write the answer is the caller's own text, which also lies outside ValueBuffer.
    // Without this test it would be taken for an input not in use.
    if (name[0] != '\0')
        return Outcome(c);
    // Compares addresses, not characters. A name that was read lies in ValueBuffer; a text from
    // elsewhere that is not empty is the one for an unused input. An empty one is left to Outcome.
    if (answer != c->driver.ValueBuffer && answer[0] != '\0')
        return Settle(c, RMK40_NOT_IN_USE, c->name + ": the input is not in use");
    return Outcome(c);
}

// The order counts: result is proved usable before it is written, and it is set to the empty text
// before name is tested, so a refused name still leaves a readable result.
bool NameArguments(rmk40_t* c, const char* name, const char** result)
{
    if (!Usable(c, result))
        return false;
    *result = kEmpty;
    if (name == nullptr) {
        Invalid(c, "no name given (an empty text reads the name)");
        return false;
    }
    return true;
}

int Indexed(rmk40_t* c, int32_t index, int32_t count, const char* name, const char** result,
            const char* (*call)(DriverState&, int32_t, const char*))
{
    if (!NameArguments(c, name, result))
        return RMK40_INVALID;
    // Must come before the call, which is given the index as it is.
    if (index < 0 || index >= count)
        return Invalid(c, "no input with that index");
    return Name(c, name, result, call(c->driver, index, name));
}

int Single(rmk40_t* c, const char* name, const char** result, const char* (*call)(DriverState&, const char*))
{
    if (!NameArguments(c, name, result))
        return RMK40_INVALID;
    return Name(c, name, result, call(c->driver, name));
}

// The caller's buffer gets as much of the reason as fits, always ended.
void CopyReason(const std::string& why, char* reason, size_t size)
{
    if (reason == nullptr || size == 0)
        return;
    // One byte is kept for the end mark: a reason of 20 characters in a buffer of 8 gives 7
    // characters and the mark. The test for size 0 above keeps size - 1 from wrapping round to a
    // huge number.
    const std::size_t length = std::min(why.size(), size - 1);
    std::memcpy(reason, why.data(), length);
    reason[length] = '\0';
}

}  // namespace

}  // namespace rmk40

using namespace rmk40;

extern "C" {

// A handle comes back even if the port did not open or the device kept silent; rmk40_last_status
// tells, and rmk40_reconnect can try again on it. Null means a null port or no memory for the
// handle. The caller ends a handle with rmk40_close.
rmk40_t* RMK40_CALL rmk40_open(const char* port)
{
    if (port == nullptr)
        return nullptr;
    auto* c = new (std::nothrow) rmk40_connection(port);
    if (c != nullptr)
        Connect(c);
    return c;
}

// Names only: nothing is opened, looked up or connected to.
int RMK40_CALL rmk40_check_port_name(const char* port, char* reason, size_t size)
{
    std::string why;
    if (port == nullptr || port[0] == '\0')
        why = "no port named";
    else if (const PortAddress address = ParsePortName(ResolvePortName(port));
             address.kind == PortAddress::Kind::Invalid)
        why = address.problem;
    CopyReason(why, reason, size);
    // why doubles as the verdict: it is empty for a usable name, and the caller's buffer then
    // holds an empty text.
    return why.empty() ? RMK40_OK : RMK40_INVALID;
}

// Opens the port as a connection would, and closes it again at once: the
// device is not asked.
int RMK40_CALL rmk40_probe(const char* port, int* error, char* reason, size_t size)
{
    std::string why;
    int status = RMK40_OK;
    int failed = 0;
    if (port == nullptr || port[0] == '\0') {
        failed = EINVAL;
        status = RMK40_INVALID;
        why = "no port named";
    } else {
        PortByName probe(port);
        if (!probe.PortAvailable(0)) {
            // Number and text are taken out here because probe ends with this block.
            failed = probe.OpenError();
            const std::string failure = probe.OpenFailure();
            status = OpenStatus(failed, failure);
            why = PortFailureWithHint(failure.empty() ? std::string(port) : failure, failed);
        }
    }
    if (error != nullptr)
        *error = failed;
    CopyReason(why, reason, size);
    return status;
}

bool RMK40_CALL rmk40_port_exists_despite(int error)
{
    return PortExistsDespite(error);
}

// Tries again on the same handle, so the caller's pointer stays good. The old connection is closed
// first, and the new attempt's outcome replaces status and reason.
int RMK40_CALL rmk40_reconnect(rmk40_t* ctx)
{
    if (ctx == nullptr)
        return RMK40_INVALID;
    Close(ctx->driver);
    return Connect(ctx);
}

void RMK40_CALL rmk40_close(rmk40_t* ctx)
{
    if (ctx == nullptr)
        return;
    // Has to precede the delete, since the port that the driver points to is part of the handle.
    Close(ctx->driver);
    delete ctx;
}

int RMK40_CALL rmk40_last_status(const rmk40_t* ctx)
{
    return ctx ? ctx->status : RMK40_INVALID;
}

// The text belongs to the handle: it holds until the next call that records an outcome there, or
// until rmk40_close. Copy it to keep it.
const char* RMK40_CALL rmk40_strerror(const rmk40_t* ctx)
{
    return ctx ? ctx->reason.c_str() : "no handle";
}

// Fixed texts that need no handle and stay valid. The port and the cause of one particular failure
// come from rmk40_strerror instead.
const char* RMK40_CALL rmk40_status_text(int status)
{
    switch (status) {
    case RMK40_OK: return "success";
    case RMK40_NO_ANSWER: return "no answer";
    case RMK40_PORT_HELD: return "port held by another program";
    case RMK40_PORT_FAILED: return "port does not open";
    case RMK40_HUNG_UP: return "connection closed";
    case RMK40_NOT_CONNECTED: return "not connected";
    case RMK40_NOT_IN_USE: return "input not in use";
    case RMK40_INVALID: return "invalid argument";
    default: return "unknown status";
    }
}

int RMK40_CALL rmk40_get_alarms(rmk40_t* ctx, const char** status)
{
    return Text(ctx, status, GetAlarms);
}
int RMK40_CALL rmk40_get_manufact(rmk40_t* ctx, const char** text)
{
    return Text(ctx, text, GetManufact);
}
int RMK40_CALL rmk40_get_model(rmk40_t* ctx, const char** text)
{
    return Text(ctx, text, GetModel);
}
int RMK40_CALL rmk40_get_soft_ver(rmk40_t* ctx, const char** text)
{
    return Text(ctx, text, GetSoftVer);
}
int RMK40_CALL rmk40_get_ser_ident(rmk40_t* ctx, const char** text)
{
    return Text(ctx, text, GetSerIdent);
}
int RMK40_CALL rmk40_get_temp(rmk40_t* ctx, int32_t* celsius)
{
    return Number(ctx, celsius, GetTemp);
}
int RMK40_CALL rmk40_get_hum(rmk40_t* ctx, int32_t* percent)
{
    return Number(ctx, percent, GetHum);
}
int RMK40_CALL rmk40_get_phase(rmk40_t* ctx, int32_t phaseIndex, int32_t* volts)
{
    if (!Usable(ctx, volts))
        return RMK40_INVALID;
    *volts = 0;
    if (phaseIndex < 0 || phaseIndex > 2)
        return Invalid(ctx, "no phase with that index");
    // Phases 0, 1 and 2 are looked up at positions 2, 3 and 4, hence the range check first. An
    // unused phase returns before GetPhase is called and leaves *volts at 0.
    if (StatusMarksUnused(ctx->driver, phaseIndex + 2))
        return Settle(ctx, RMK40_NOT_IN_USE, ctx->name + ": the phase is not in use");
    *volts = GetPhase(ctx->driver, phaseIndex);
    // The same minimum of two characters as in Number, which cannot serve here because GetPhase
    // also takes an index.
    if (ctx->driver.Answered && std::strlen(ctx->driver.ValueBuffer) < 2)
        ctx->driver.Answered = false;
    return Outcome(ctx);
}
int RMK40_CALL rmk40_get_fan_status(rmk40_t* ctx, bool* on)
{
    return State(ctx, on, GetFanStatus);
}
int RMK40_CALL rmk40_get_sec_alarm(rmk40_t* ctx, bool* on)
{
    return State(ctx, on, GetSecAlarm);
}
int RMK40_CALL rmk40_get_dig1_alarm(rmk40_t* ctx, bool* on)
{
    return State(ctx, on, GetDig1Alarm);
}

int RMK40_CALL rmk40_temp_fan(rmk40_t* ctx, int32_t level, int32_t* result)
{
    return Level(ctx, level, result, TempFan);
}
int RMK40_CALL rmk40_temp_alarm(rmk40_t* ctx, int32_t level, int32_t* result)
{
    return Level(ctx, level, result, TempAlarm);
}
int RMK40_CALL rmk40_hum_alarm(rmk40_t* ctx, int32_t level, int32_t* result)
{
    return Level(ctx, level, result, HumAlarm);
}

// on is output only, here and in the two calls below: State overwrites it unread, so a value the
// caller puts there does not choose what is set.
int RMK40_CALL rmk40_set_fan_status(rmk40_t* ctx, bool* on)
{
    return State(ctx, on, SetFanStatus);
}
int RMK40_CALL rmk40_set_sec_alarm(rmk40_t* ctx, bool* on)
{
    return State(ctx, on, SetSecAlarm);
}
int RMK40_CALL rmk40_set_dig1_alarm(rmk40_t* ctx, bool* on)
{
    return State(ctx, on, SetDig1Alarm);
}

// The number handed to Indexed is the count of inputs, so 3 admits the indexes 0 to 2. An empty
// name reads; another text is written.
int RMK40_CALL rmk40_phase_name(rmk40_t* ctx, int32_t index, const char* name, const char** result)
{
    return Indexed(ctx, index, 3, name, result, PhaseName);
}
int RMK40_CALL rmk40_battery_name(rmk40_t* ctx, int32_t index, const char* name, const char** result)
{
    return Indexed(ctx, index, 2, name, result, BatteryName);
}
int RMK40_CALL rmk40_main_name(rmk40_t* ctx, int32_t index, const char* name, const char** result)
{
    return Indexed(ctx, index, 2, name, result, MainName);
}
int RMK40_CALL rmk40_digital_name(rmk40_t* ctx, int32_t index, const char* name, const char** result)
{
    return Indexed(ctx, index, 3, name, result, DigitalName);
}
int RMK40_CALL rmk40_sec_name(rmk40_t* ctx, const char* name, const char** result)
{
    return Single(ctx, name, result, SecName);
}
int RMK40_CALL rmk40_door_name(rmk40_t* ctx, const char* name, const char** result)
{
    return Single(ctx, name, result, DoorName);
}

}  // extern "C"
