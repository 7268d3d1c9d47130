/* rmk40call: runs the library calls named on its command line, in order, and
 * prints one line per call, "<call>=<result>", for the tests under Wine to
 * compare with the simulated device. Texts are printed with every byte outside
 * printable ASCII as \xNN, and taken the same way, so that Windows-1252 names
 * pass the command line and the console unchanged.
 *
 *   rmk40call init 0 temp "phasename 0" "" doorname "T\xFCr" close
 *   rmk40call init 0 waitfor Z:/tmp/done close
 */
#include <rmk40.h>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static void PrintText(const char* call, const char* text)
{
    printf("%s=", call);
    for (const unsigned char* c = (const unsigned char*)text; *c; ++c) {
        if (*c >= 0x20 && *c < 0x7F && *c != '\\')
            putchar(*c);
        else
            printf("\\x%02X", *c);
    }
    putchar('\n');
}

/* The text of an argument with its \xNN escapes decoded, in place. */
static char* Decoded(char* text)
{
    char* out = text;
    for (const char* in = text; *in;) {
        if (in[0] == '\\' && in[1] == 'x' && in[2] && in[3]) {
            const char digits[3] = {in[2], in[3], 0};
            *out++ = (char)strtol(digits, NULL, 16);
            in += 4;
        } else {
            *out++ = *in++;
        }
    }
    *out = 0;
    return text;
}

static void PrintNumber(const char* call, long value)
{
    printf("%s=%ld\n", call, value);
}

typedef const char*(RMK40_CALL* IndexedName)(int32_t, const char*);
typedef const char*(RMK40_CALL* SingleName)(const char*);
typedef int32_t(RMK40_CALL* Threshold)(int32_t);
typedef bool(RMK40_CALL* Switch)(void);
typedef const char*(RMK40_CALL* TextQuery)(void);

static const struct {
    const char* call;
    IndexedName function;
} kIndexedNames[] = {{"phasename", RMK40PhaseName},
                     {"batteryname", RMK40BatteryName},
                     {"mainname", RMK40MainName},
                     {"digitalname", RMK40DigitalName}};
static const struct {
    const char* call;
    SingleName function;
} kSingleNames[] = {{"secname", RMK40SecName}, {"doorname", RMK40DoorName}};
static const struct {
    const char* call;
    Threshold function;
} kThresholds[] = {{"tempfan", RMK40TempFan}, {"tempalarm", RMK40TempAlarm}, {"humalarm", RMK40HumAlarm}};
static const struct {
    const char* call;
    Switch function;
} kSwitches[] = {{"fan", RMK40GetFanStatus},    {"sec", RMK40GetSecAlarm},    {"dig1", RMK40GetDig1Alarm},
                 {"setfan", RMK40SetFanStatus}, {"setsec", RMK40SetSecAlarm}, {"setdig1", RMK40SetDig1Alarm}};
static const struct {
    const char* call;
    TextQuery function;
} kTexts[] = {{"alarms", RMK40GetAlarms},
              {"manufact", RMK40GetManufact},
              {"model", RMK40GetModel},
              {"softver", RMK40GetSoftVer},
              {"serident", RMK40GetSerIdent}};

#define COUNT(table) (sizeof table / sizeof table[0])

/* The argument after the call, or the end of the run with a message. */
static char* Argument(int argc, char** argv, int* next)
{
    if (*next >= argc) {
        fprintf(stderr, "rmk40call: %s needs an argument\n", argv[*next - 1]);
        exit(2);
    }
    return argv[(*next)++];
}

static rmk40_t* connection = NULL;

/* One call of the handle API: "open PORT", "htemp", "herror", "hclose". */
static int HandleCall(const char* call, int argc, char** argv, int* next)
{
    if (strcmp(call, "open") == 0) {
        connection = rmk40_open(Argument(argc, argv, next));
        PrintNumber(call, rmk40_last_status(connection));
    } else if (strcmp(call, "htemp") == 0) {
        int32_t celsius = 0;
        const int status = rmk40_get_temp(connection, &celsius);
        printf("%s=%d %ld\n", call, status, (long)celsius);
    } else if (strcmp(call, "herror") == 0) {
        PrintText(call, rmk40_strerror(connection));
    } else if (strcmp(call, "hclose") == 0) {
        rmk40_close(connection);
        connection = NULL;
        PrintNumber(call, 0);
    } else if (strcmp(call, "probe") == 0) {
        int error = 0;
        char reason[256];
        const int status = rmk40_probe(Argument(argc, argv, next), &error, reason, sizeof reason);
        printf("%s=%d %d %s\n", call, status, error, rmk40_port_exists_despite(error) ? "exists" : "missing");
        PrintText("reason", reason);
    } else {
        return 0;
    }
    return 1;
}

int main(int argc, char** argv)
{
    int next = 1;
    _setmode(_fileno(stdout), _O_BINARY); /* lines end in \n alone */
    while (next < argc) {
        const char* call = argv[next++];
        size_t i;
        int done = 0;
        for (i = 0; i < COUNT(kIndexedNames) && !done; ++i)
            if (strcmp(call, kIndexedNames[i].call) == 0) {
                const int32_t index = atoi(Argument(argc, argv, &next));
                PrintText(call, kIndexedNames[i].function(index, Decoded(Argument(argc, argv, &next))));
                done = 1;
            }
        for (i = 0; i < COUNT(kSingleNames) && !done; ++i)
            if (strcmp(call, kSingleNames[i].call) == 0) {
                PrintText(call, kSingleNames[i].function(Decoded(Argument(argc, argv, &next))));
                done = 1;
            }
        for (i = 0; i < COUNT(kThresholds) && !done; ++i)
            if (strcmp(call, kThresholds[i].call) == 0) {
                PrintNumber(call, kThresholds[i].function(atoi(Argument(argc, argv, &next))));
                done = 1;
            }
        for (i = 0; i < COUNT(kSwitches) && !done; ++i)
            if (strcmp(call, kSwitches[i].call) == 0) {
                PrintNumber(call, kSwitches[i].function());
                done = 1;
            }
        for (i = 0; i < COUNT(kTexts) && !done; ++i)
            if (strcmp(call, kTexts[i].call) == 0) {
                PrintText(call, kTexts[i].function());
                done = 1;
            }
        if (done || HandleCall(call, argc, argv, &next))
            continue;
        if (strcmp(call, "init") == 0) {
            PrintNumber(call, RMK40Init(atoi(Argument(argc, argv, &next))));
        } else if (strcmp(call, "close") == 0) {
            RMK40Close();
            PrintNumber(call, 0);
        } else if (strcmp(call, "temp") == 0) {
            PrintNumber(call, RMK40GetTemp());
        } else if (strcmp(call, "hum") == 0) {
            PrintNumber(call, RMK40GetHum());
        } else if (strcmp(call, "phase") == 0) {
            PrintNumber(call, RMK40GetPhase(atoi(Argument(argc, argv, &next))));
        } else if (strcmp(call, "waitfor") == 0) {
            /* Holds on (the port, say) until the test creates the file, for
             * two minutes at most. */
            const char* path = Argument(argc, argv, &next);
            for (int tenths = 0; GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES && tenths < 1200; ++tenths)
                Sleep(100);
            PrintNumber(call, GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES);
        } else {
            fprintf(stderr, "rmk40call: unknown call %s\n", call);
            return 2;
        }
        fflush(stdout);
    }
    return 0;
}
