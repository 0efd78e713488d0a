/*
 * Sums the CPU time, in seconds, of every thread of the running process, read from /proc/self/task
 * and keyed by thread name. Threads with the same name add into one entry. The thread whose id
 * equals the process id is named messageThread, and threads named with the "llvmpipe" prefix are
 * pooled under rasteriser. shares turns two such snapshots into percent of one core over a span of
 * seconds.
 */
#include "ThreadCpu.h"

#include <juce_core/juce_core.h>

#include <unistd.h>

namespace ThreadCpu
{
namespace
{
constexpr double nanosecondsPerSecond = 1.0e9;
}

std::map<std::string, double> times()
{
    std::map<std::string, double> result;
    const auto ticks = (double) sysconf (_SC_CLK_TCK);
    for (const auto& entry :
         juce::RangedDirectoryIterator (juce::File ("/proc/self/task"), false, "*", juce::File::findDirectories))
    {
        const auto dir = entry.getFile();
        auto name = dir.getChildFile ("comm").loadFileAsString().trim().toStdString();
        if (dir.getFileName() == juce::String ((int) getpid()))
            name = messageThread;
        else if (name.rfind ("llvmpipe", 0) == 0)
            name = rasteriser;
        // The scheduler's run time in nanoseconds: the clock-tick counts of "stat" step by
        // 10 ms, as much as an idle editor's whole second of work.
        const auto schedstat = dir.getChildFile ("schedstat").loadFileAsString();
        if (schedstat.isNotEmpty())
        {
            result[name] += schedstat.upToFirstOccurrenceOf (" ", false, false).getDoubleValue() / nanosecondsPerSecond;
            continue;
        }
        // Fields after the parenthesised name: state is field 3, utime 14, stime 15.
        const auto stat = dir.getChildFile ("stat").loadFileAsString();
        // The name may hold spaces or parentheses, so tokens are taken after the last ")": state
        // is index 0, so utime and stime land at 11 and 12.
        const auto fields = juce::StringArray::fromTokens (stat.fromLastOccurrenceOf (")", false, false), " ", "");
        if (fields.size() > 13)
            result[name] += (fields[11].getDoubleValue() + fields[12].getDoubleValue()) / ticks;
    }
    return result;
}

std::map<std::string, double> shares (const std::map<std::string, double>& before,
                                      const std::map<std::string, double>& after, double seconds)
{
    std::map<std::string, double> result;
    for (const auto& [name, time] : after)
    {
        const auto it = before.find (name);
        // A name missing from "before" counts from zero, and one gone from "after" is dropped; 0.5
        // s more over 10 s gives 5 percent.
        result[name] += 100.0 * (time - (it != before.end() ? it->second : 0.0)) / seconds;
    }
    return result;
}
} // namespace ThreadCpu
