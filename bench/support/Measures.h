#pragma once
// What the benchmarks measure with: percentiles of latencies, the CPU time
// and resident memory and threads of a program they started, and a thread's own CPU
// time when the simulators share the bench's process.

#include <sys/types.h>

#include <vector>

namespace rmk40::bench {

// The value below which the share p (0..1) of the values lies; 0 for none.
double Percentile(std::vector<double> values, double p);

// User and system CPU seconds of a process, from /proc.
double ProcessCpuSeconds(pid_t pid);
long ResidentKilobytes(pid_t pid);
long ThreadCount(pid_t pid);
// The descriptors the process holds open.
long OpenFileCount(pid_t pid);

// CPU seconds spent in a stretch of wall-clock seconds, as a percentage of
// one core; 0 for an empty stretch.
double CpuShare(double cpuSeconds, double seconds);

// The calling thread's CPU seconds.
double ThreadCpuSeconds();

}  // namespace rmk40::bench
