/* exchange_time: how long RMK40GetTemp takes against the line time it needs,
 * on COM1, as a Windows program (run under Wine by wine_exchange.sh). A
 * temperature query is 15 request and 14 reply characters of 10 bits each.
 * Usage: exchange_time [exchanges] */
#include <rmk40.h>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>

enum { kCharacters = 15 + 14 };

static double Seconds(void)
{
    static LARGE_INTEGER frequency;
    LARGE_INTEGER now;
    if (frequency.QuadPart == 0)
        QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&now);
    return (double)now.QuadPart / (double)frequency.QuadPart;
}

static double CpuSeconds(void)
{
    FILETIME created, exited, kernel, user;
    GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
    const ULONGLONG k = ((ULONGLONG)kernel.dwHighDateTime << 32) | kernel.dwLowDateTime;
    const ULONGLONG u = ((ULONGLONG)user.dwHighDateTime << 32) | user.dwLowDateTime;
    return (double)(k + u) / 1e7;
}

int main(int argc, char** argv)
{
    const int exchanges = argc > 1 ? atoi(argv[1]) : 200;
    if (exchanges <= 0 || !RMK40Init(0)) {
        fputs("exchange_time: no RMK40 answers on COM1\n", stderr);
        return 1;
    }
    /* The speed the library chose: 9600 for firmware 2.x. */
    const int baud = argc > 2 ? atoi(argv[2]) : 9600;
    RMK40GetTemp(); /* warm up */
    double slowest = 0, fastest = 1e9;
    int failed = 0;
    const double cpuStart = CpuSeconds();
    const double start = Seconds();
    for (int i = 0; i < exchanges; ++i) {
        const double before = Seconds();
        if (RMK40GetTemp() == 0)
            ++failed;
        const double took = Seconds() - before;
        slowest = took > slowest ? took : slowest;
        fastest = took < fastest ? took : fastest;
    }
    const double mean = (Seconds() - start) / exchanges;
    const double cpu = (CpuSeconds() - cpuStart) / exchanges;
    const double line = kCharacters * 10.0 / baud;
    RMK40Close();
    printf("%d exchanges at %d baud: line time %.1f ms, exchange %.1f ms (%.1f-%.1f), ratio %.3f (best %.3f), "
           "CPU %.0f us per exchange, %d unanswered\n",
           exchanges, baud, line * 1e3, mean * 1e3, fastest * 1e3, slowest * 1e3, mean / line, fastest / line,
           cpu * 1e6, failed);
    return failed == 0 ? 0 : 1;
}
