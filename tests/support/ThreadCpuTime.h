#pragma once

#include <chrono>

#include <dlfcn.h>
#include <time.h>

// What a piece of work costs the thread that does it: the CPU time of that thread, which a
// busy machine does not add to (other processes only make the thread wait, and waiting costs
// no CPU time). Tests that tell a linear read from one that grows faster than its input bound
// this, never the wall-clock time, so that a loaded machine fails none of them while a read
// that is not linear still costs many times any budget.
namespace ThreadCpuTime
{
using Duration = std::chrono::nanoseconds;

inline Duration now() noexcept
{
    timespec time {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &time);
    return std::chrono::seconds (time.tv_sec) + std::chrono::nanoseconds (time.tv_nsec);
}

// The CPU time the calling thread spends in the call.
template <typename Call>
Duration of (Call&& call)
{
    const auto start = now();
    call();
    return now() - start;
}

// How many times more CPU time the same work may take in this build than in a plain one: the
// sanitizers' runtimes are in the process wherever any of its code is built with them. The
// one place for these factors. AddressSanitizer's is what the state readers were measured at
// (some five times), with room; ThreadSanitizer's stage runs no bounded read at present.
constexpr double addressSanitizerFactor = 8.0;
constexpr double threadSanitizerFactor = 20.0;

inline double sanitizerFactor()
{
    static const double factor = dlsym (RTLD_DEFAULT, "__tsan_init") != nullptr   ? threadSanitizerFactor
                                 : dlsym (RTLD_DEFAULT, "__asan_init") != nullptr ? addressSanitizerFactor
                                                                                  : 1.0;
    return factor;
}

// A budget of CPU time for work that takes at most `plain` in a plain build, in this build.
inline Duration budget (Duration plain)
{
    return std::chrono::duration_cast<Duration> (plain * sanitizerFactor());
}
} // namespace ThreadCpuTime
