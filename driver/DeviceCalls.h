#pragma once
// The device operations of the exports, each on the state of one connection:
// the same results, failure sentinels included.

#include "driver/rmk40drv.h"

namespace rmk40 {

bool Init(DriverState& s, int32_t portIndex);
void Close(DriverState& s);

const char* GetAlarms(DriverState& s);
const char* GetManufact(DriverState& s);
const char* GetModel(DriverState& s);
const char* GetSoftVer(DriverState& s);
const char* GetSerIdent(DriverState& s);
int32_t GetTemp(DriverState& s);
int32_t GetHum(DriverState& s);
int32_t GetPhase(DriverState& s, int32_t phaseIndex);
bool GetFanStatus(DriverState& s);
bool GetSecAlarm(DriverState& s);
bool GetDig1Alarm(DriverState& s);

int32_t TempFan(DriverState& s, int32_t level);
int32_t TempAlarm(DriverState& s, int32_t level);
int32_t HumAlarm(DriverState& s, int32_t level);

bool SetFanStatus(DriverState& s);
bool SetSecAlarm(DriverState& s);
bool SetDig1Alarm(DriverState& s);

const char* PhaseName(DriverState& s, int32_t index, const char* name);
const char* BatteryName(DriverState& s, int32_t index, const char* name);
const char* MainName(DriverState& s, int32_t index, const char* name);
const char* DigitalName(DriverState& s, int32_t index, const char* name);
const char* SecName(DriverState& s, const char* name);
const char* DoorName(DriverState& s, const char* name);

// Whether the status marks the input at that position as not in use.
bool StatusMarksUnused(const DriverState& s, int32_t position);

}  // namespace rmk40
