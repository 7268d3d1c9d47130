/*
 * rmk40.h - the RMK40 cabinet monitoring unit's driver library (librmk40.so on
 * Linux, RMK40.DLL on Windows).
 *
 * The RMK40... functions work on the library's one default connection: call
 * RMK40Init first and RMK40Close last, every other function in between, from
 * one thread only. For many connections, see the rmk40_... handles below. Failures come back only as sentinel results:
 * false, 0, 9 (threshold levels) or the empty text. A text result lives in one of the library's buffers and stays valid
 * until the next call into the library: copy what you keep, never free it. Texts are 8-bit Windows-1252 bytes.
 */
#ifndef RMK40_H
#define RMK40_H

#include <stddef.h>
#include <stdint.h>
#ifndef __cplusplus
#include <stdbool.h>
#endif

/* On Windows every export uses the Win32 API's own calling convention
 * (WINAPI, __stdcall), which Delphi, Visual Basic, C++Builder and .NET callers
 * of a DLL expect; it differs from the C default on 32-bit Windows only. The
 * DLL exports the undecorated names (RMK40Init, not _RMK40Init@4). */
#if defined(_WIN32)
#define RMK40_CALL __stdcall
#define RMK40_API
#elif defined(RMK40_BUILDING_LIBRARY)
#define RMK40_CALL
#define RMK40_API __attribute__((visibility("default")))
#else
#define RMK40_CALL
#define RMK40_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Connection. Port index 0 is COM1 ... 8 is COM9. */
RMK40_API bool RMK40_CALL RMK40Init(int32_t portIndex);
RMK40_API void RMK40_CALL RMK40Close(void);

/* Queries. */
RMK40_API const char* RMK40_CALL RMK40GetAlarms(void);
RMK40_API const char* RMK40_CALL RMK40GetManufact(void);
RMK40_API const char* RMK40_CALL RMK40GetModel(void);
RMK40_API const char* RMK40_CALL RMK40GetSoftVer(void);
RMK40_API const char* RMK40_CALL RMK40GetSerIdent(void);
RMK40_API int32_t RMK40_CALL RMK40GetTemp(void);
RMK40_API int32_t RMK40_CALL RMK40GetHum(void);
RMK40_API int32_t RMK40_CALL RMK40GetPhase(int32_t phaseIndex);
RMK40_API bool RMK40_CALL RMK40GetFanStatus(void);
RMK40_API bool RMK40_CALL RMK40GetSecAlarm(void);
RMK40_API bool RMK40_CALL RMK40GetDig1Alarm(void);

/* Thresholds: a level below the read-back bound sets it, 9 reads it back. */
RMK40_API int32_t RMK40_CALL RMK40TempFan(int32_t level);
RMK40_API int32_t RMK40_CALL RMK40TempAlarm(int32_t level);
RMK40_API int32_t RMK40_CALL RMK40HumAlarm(int32_t level);

/* Outputs: each call toggles between forced on ("EIN") and automatic ("AUTO"). */
RMK40_API bool RMK40_CALL RMK40SetFanStatus(void);
RMK40_API bool RMK40_CALL RMK40SetSecAlarm(void);
RMK40_API bool RMK40_CALL RMK40SetDig1Alarm(void);

/* Input names: a non-empty text is written, an empty text reads the name. */
RMK40_API const char* RMK40_CALL RMK40PhaseName(int32_t index, const char* name);
RMK40_API const char* RMK40_CALL RMK40BatteryName(int32_t index, const char* name);
RMK40_API const char* RMK40_CALL RMK40MainName(int32_t index, const char* name);
RMK40_API const char* RMK40_CALL RMK40DigitalName(int32_t index, const char* name);
RMK40_API const char* RMK40_CALL RMK40SecName(const char* name);
RMK40_API const char* RMK40_CALL RMK40DoorName(const char* name);

/*
 * Connection handles: many cabinets in one process. Each handle is a
 * connection of its own with its own buffers; handles are independent and may
 * be used from different threads at once, each by one thread at a time. The
 * port is named as a device path, COM1 ... COM9 (as RMK40_COMn maps them),
 * rfc2217://host:port or tcp://host:port?baud=N. Every call gives a status,
 * RMK40_OK or one of the failures below, and its result through the last
 * argument; a text result lives in the handle's buffers until the next call
 * on the same handle.
 */
typedef struct rmk40_connection rmk40_t;

#define RMK40_OK 0
#define RMK40_NO_ANSWER (-1)     /* the device did not answer, or garbled */
#define RMK40_PORT_HELD (-2)     /* another program holds the port */
#define RMK40_PORT_FAILED (-3)   /* the port does not open: the system's reason */
#define RMK40_HUNG_UP (-4)       /* the port or connection closed: reconnect */
#define RMK40_NOT_CONNECTED (-5) /* no connection to ask on */
#define RMK40_NOT_IN_USE (-6)    /* the input is marked not in use */
#define RMK40_INVALID (-7)       /* a bad argument or port name */

RMK40_API rmk40_t* RMK40_CALL rmk40_open(const char* port);
/* Whether the library understands the port's name, without opening the port
 * or looking up its host: RMK40_OK, or RMK40_INVALID with the reason, cut to
 * size. */
RMK40_API int RMK40_CALL rmk40_check_port_name(const char* port, char* reason, size_t size);
/* Whether the port opens, without asking the device: the status, the errno of
 * the failed open (0 when it opens) and the reason with its hint, cut to size. */
RMK40_API int RMK40_CALL rmk40_probe(const char* port, int* error, char* reason, size_t size);
/* Whether the errno of a failed probe says the port is there all the same (no
 * permission, held by another program) rather than missing or unreachable;
 * false for 0. */
RMK40_API bool RMK40_CALL rmk40_port_exists_despite(int error);
RMK40_API int RMK40_CALL rmk40_reconnect(rmk40_t* ctx);
RMK40_API void RMK40_CALL rmk40_close(rmk40_t* ctx);
RMK40_API int RMK40_CALL rmk40_last_status(const rmk40_t* ctx);
RMK40_API const char* RMK40_CALL rmk40_strerror(const rmk40_t* ctx);
RMK40_API const char* RMK40_CALL rmk40_status_text(int status);

RMK40_API int RMK40_CALL rmk40_get_alarms(rmk40_t* ctx, const char** status);
RMK40_API int RMK40_CALL rmk40_get_manufact(rmk40_t* ctx, const char** text);
RMK40_API int RMK40_CALL rmk40_get_model(rmk40_t* ctx, const char** text);
RMK40_API int RMK40_CALL rmk40_get_soft_ver(rmk40_t* ctx, const char** text);
RMK40_API int RMK40_CALL rmk40_get_ser_ident(rmk40_t* ctx, const char** text);
RMK40_API int RMK40_CALL rmk40_get_temp(rmk40_t* ctx, int32_t* celsius);
RMK40_API int RMK40_CALL rmk40_get_hum(rmk40_t* ctx, int32_t* percent);
RMK40_API int RMK40_CALL rmk40_get_phase(rmk40_t* ctx, int32_t phaseIndex, int32_t* volts);
RMK40_API int RMK40_CALL rmk40_get_fan_status(rmk40_t* ctx, bool* on);
RMK40_API int RMK40_CALL rmk40_get_sec_alarm(rmk40_t* ctx, bool* on);
RMK40_API int RMK40_CALL rmk40_get_dig1_alarm(rmk40_t* ctx, bool* on);

RMK40_API int RMK40_CALL rmk40_temp_fan(rmk40_t* ctx, int32_t level, int32_t* result);
RMK40_API int RMK40_CALL rmk40_temp_alarm(rmk40_t* ctx, int32_t level, int32_t* result);
RMK40_API int RMK40_CALL rmk40_hum_alarm(rmk40_t* ctx, int32_t level, int32_t* result);

RMK40_API int RMK40_CALL rmk40_set_fan_status(rmk40_t* ctx, bool* on);
RMK40_API int RMK40_CALL rmk40_set_sec_alarm(rmk40_t* ctx, bool* on);
RMK40_API int RMK40_CALL rmk40_set_dig1_alarm(rmk40_t* ctx, bool* on);

RMK40_API int RMK40_CALL rmk40_phase_name(rmk40_t* ctx, int32_t index, const char* name, const char** result);
RMK40_API int RMK40_CALL rmk40_battery_name(rmk40_t* ctx, int32_t index, const char* name, const char** result);
RMK40_API int RMK40_CALL rmk40_main_name(rmk40_t* ctx, int32_t index, const char* name, const char** result);
RMK40_API int RMK40_CALL rmk40_digital_name(rmk40_t* ctx, int32_t index, const char* name, const char** result);
RMK40_API int RMK40_CALL rmk40_sec_name(rmk40_t* ctx, const char* name, const char** result);
RMK40_API int RMK40_CALL rmk40_door_name(rmk40_t* ctx, const char* name, const char** result);

#ifdef __cplusplus
}
#endif

#endif /* RMK40_H */
