// The library's exports, each a device operation on the default connection.

#include "driver/rmk40drv.h"

#include "driver/DeviceCalls.h"
#include "driver/PortByName.h"
#include "driver/include/rmk40.h"

namespace rmk40 {

namespace {

// The port is declared before the driver state, so it exists when the constructor stores its
// address. That pointer leads into the object itself: a copy would still point at the port of the
// original.
struct ModuleState {
    PortByName port;
    DriverState driver;
    ModuleState() { driver.Port = &port; }
};

ModuleState& Module()
{
    // Built at the first call, so code that runs during static initialisation finds it ready. The
    // language guards this construction against concurrent calls, but not later use of the state.
    static ModuleState module;
    return module;
}

}  // namespace

DriverState& Driver()
{
    return Module().driver;
}

bool PortGone()
{
    return Driver().PortGone;
}

void UsePortLayer(PortLayer* layer)
{
    ModuleState& module = Module();
    // The assignment clears the Port pointer along with the handle, buffers and flags, so the
    // layer has to be set after it. It closes nothing: a port still open must be closed first, as
    // its handle is forgotten here. A layer passed in is only borrowed and must outlive its use.
    module.driver = DriverState {};
    module.driver.Port = layer ? layer : &module.port;
}

}  // namespace rmk40

using namespace rmk40;

extern "C" {

// The unprefixed name finds the operation in namespace rmk40, not this export; the other exports
// forward in the same way.
bool RMK40_CALL RMK40Init(int32_t portIndex)
{
    return Init(Driver(), portIndex);
}
void RMK40_CALL RMK40Close(void)
{
    Close(Driver());
}

const char* RMK40_CALL RMK40GetAlarms(void)
{
    return GetAlarms(Driver());
}
const char* RMK40_CALL RMK40GetManufact(void)
{
    return GetManufact(Driver());
}
const char* RMK40_CALL RMK40GetModel(void)
{
    return GetModel(Driver());
}
const char* RMK40_CALL RMK40GetSoftVer(void)
{
    return GetSoftVer(Driver());
}
const char* RMK40_CALL RMK40GetSerIdent(void)
{
    return GetSerIdent(Driver());
}
int32_t RMK40_CALL RMK40GetTemp(void)
{
    return GetTemp(Driver());
}
int32_t RMK40_CALL RMK40GetHum(void)
{
    return GetHum(Driver());
}
int32_t RMK40_CALL RMK40GetPhase(int32_t phaseIndex)
{
    return GetPhase(Driver(), phaseIndex);
}
bool RMK40_CALL RMK40GetFanStatus(void)
{
    return GetFanStatus(Driver());
}
bool RMK40_CALL RMK40GetSecAlarm(void)
{
    return GetSecAlarm(Driver());
}
bool RMK40_CALL RMK40GetDig1Alarm(void)
{
    return GetDig1Alarm(Driver());
}

int32_t RMK40_CALL RMK40TempFan(int32_t level)
{
    return TempFan(Driver(), level);
}
int32_t RMK40_CALL RMK40TempAlarm(int32_t level)
{
    return TempAlarm(Driver(), level);
}
int32_t RMK40_CALL RMK40HumAlarm(int32_t level)
{
    return HumAlarm(Driver(), level);
}

bool RMK40_CALL RMK40SetFanStatus(void)
{
    return SetFanStatus(Driver());
}
bool RMK40_CALL RMK40SetSecAlarm(void)
{
    return SetSecAlarm(Driver());
}
bool RMK40_CALL RMK40SetDig1Alarm(void)
{
    return SetDig1Alarm(Driver());
}

// Index and name are handed on unchecked, here and in the name functions below, so their ranges
// and the empty text are dealt with by the operation called.
const char* RMK40_CALL RMK40PhaseName(int32_t index, const char* name)
{
    return PhaseName(Driver(), index, name);
}
const char* RMK40_CALL RMK40BatteryName(int32_t index, const char* name)
{
    return BatteryName(Driver(), index, name);
}
const char* RMK40_CALL RMK40MainName(int32_t index, const char* name)
{
    return MainName(Driver(), index, name);
}
const char* RMK40_CALL RMK40DigitalName(int32_t index, const char* name)
{
    return DigitalName(Driver(), index, name);
}
const char* RMK40_CALL RMK40SecName(const char* name)
{
    return SecName(Driver(), name);
}
const char* RMK40_CALL RMK40DoorName(const char* name)
{
    return DoorName(Driver(), name);
}

}  // extern "C"
