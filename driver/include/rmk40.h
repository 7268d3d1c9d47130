/*
 * rmk40.h - the RMK40 cabinet monitoring unit's driver library (librmk40.so).
 *
 * Call RMK40Init first and RMK40Close last; every other function in between,
 * from one thread only. Failures come back only as sentinel results: false,
 * 0, 9 (threshold levels) or the empty text. A text result lives in one of the
 * library's buffers and stays valid until the next call into the library:
 * copy what you keep, never free it. Texts are 8-bit Windows-1252 bytes.
 */
#ifndef RMK40_H
#define RMK40_H

#include <stdint.h>
#ifndef __cplusplus
#include <stdbool.h>
#endif

#if defined(RMK40_BUILDING_LIBRARY)
#define RMK40_API __attribute__((visibility("default")))
#else
#define RMK40_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Connection. Port index 0 is COM1 ... 8 is COM9. */
RMK40_API bool RMK40Init(int32_t portIndex);
RMK40_API void RMK40Close(void);

/* Queries. */
RMK40_API const char* RMK40GetAlarms(void);
RMK40_API const char* RMK40GetManufact(void);
RMK40_API const char* RMK40GetModel(void);
RMK40_API const char* RMK40GetSoftVer(void);
RMK40_API const char* RMK40GetSerIdent(void);
RMK40_API int32_t RMK40GetTemp(void);
RMK40_API int32_t RMK40GetHum(void);
RMK40_API int32_t RMK40GetPhase(int32_t phaseIndex);
RMK40_API bool RMK40GetFanStatus(void);
RMK40_API bool RMK40GetSecAlarm(void);
RMK40_API bool RMK40GetDig1Alarm(void);

/* Thresholds: a level below the read-back bound sets it, 9 reads it back. */
RMK40_API int32_t RMK40TempFan(int32_t level);
RMK40_API int32_t RMK40TempAlarm(int32_t level);
RMK40_API int32_t RMK40HumAlarm(int32_t level);

/* Outputs: each call toggles between forced on ("EIN") and automatic ("AUTO"). */
RMK40_API bool RMK40SetFanStatus(void);
RMK40_API bool RMK40SetSecAlarm(void);
RMK40_API bool RMK40SetDig1Alarm(void);

/* Input names: a non-empty text is written, an empty text reads the name. */
RMK40_API const char* RMK40PhaseName(int32_t index, const char* name);
RMK40_API const char* RMK40BatteryName(int32_t index, const char* name);
RMK40_API const char* RMK40MainName(int32_t index, const char* name);
RMK40_API const char* RMK40DigitalName(int32_t index, const char* name);
RMK40_API const char* RMK40SecName(const char* name);
RMK40_API const char* RMK40DoorName(const char* name);

#ifdef __cplusplus
}
#endif

#endif /* RMK40_H */
