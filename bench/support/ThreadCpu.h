#pragma once

#include <map>
#include <string>

// CPU time of this process's threads, read from /proc/self/task: what the editor benchmarks
// report per thread.
namespace ThreadCpu
{
// The name under which the process's main thread (the message thread) is reported.
inline const std::string messageThread = "message";
// The name under which the software OpenGL rasteriser's threads are reported together.
inline const std::string rasteriser = "llvmpipe (all)";

// CPU seconds used so far by each thread, by thread name: the scheduler's run time where
// the kernel keeps it, user and system time otherwise.
std::map<std::string, double> times();

// Each thread's CPU time between the two readings as a percentage of one core over the
// given wall-clock seconds.
std::map<std::string, double> shares (const std::map<std::string, double>& before,
                                      const std::map<std::string, double>& after, double seconds);
} // namespace ThreadCpu
