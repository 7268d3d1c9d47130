/*
 * Turns samples and /proc readings into the benches' figures. The CPU times are running totals, so
 * a caller takes one before and one after a stretch and subtracts; memory, thread and descriptor
 * counts are momentary. A process whose /proc entry cannot be read gives 0 rather than an error.
 */
#include "bench/support/Measures.h"

#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace rmk40::bench {

double Percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // 200 values at p 0.5 give index 100; at p 1.0 the index would be 200, one past the end, and
    // is cut to 199.
    return values[std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size())))];
}

// Fields 14 and 15 of /proc/PID/stat, counted after the command's ")".
double CpuShare(double cpuSeconds, double seconds)
{
    return seconds > 0 ? 100 * cpuSeconds / seconds : 0;
}

double ProcessCpuSeconds(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The command name may itself contain spaces or ")", so the last one ends it; what follows
    // starts at field 3, hence i = 3 below.
    const auto paren = text.rfind(')');
    if (paren == std::string::npos)
        return 0;
    std::istringstream fields(text.substr(paren + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; fields >> field; ++i) {
        if (i == 14)
            utime = std::stoull(field);
        if (i == 15) {
            stime = std::stoull(field);
            break;
        }
    }
    // Both are in clock ticks: at 100 a second, 250 ticks are 2.5 s.
    return static_cast<double>(utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

namespace {

// A number field of /proc/PID/status ("VmRSS:", "Threads:"); 0 without it.
long StatusField(pid_t pid, const std::string& field)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0)
            return std::atol(line.c_str() + field.size());
    return 0;
}

}  // namespace

long ResidentKilobytes(pid_t pid)
{
    return StatusField(pid, "VmRSS:");
}

long ThreadCount(pid_t pid)
{
    return StatusField(pid, "Threads:");
}

long OpenFileCount(pid_t pid)
{
    std::error_code error;
    long count = 0;
    // The error_code forms end the count instead of throwing when the process exits meanwhile.
    for (std::filesystem::directory_iterator entry("/proc/" + std::to_string(pid) + "/fd", error), end;
         !error && entry != end; entry.increment(error))
        ++count;
    return count;
}

double ThreadCpuSeconds()
{
    timespec now {};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

}  // namespace rmk40::bench
