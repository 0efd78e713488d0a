#pragma once

#include <chrono>
#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

// A program the test starts in a process group of its own, with extra environment variables,
// its output in a log file and no input. It is stopped, its children with it, when the object
// goes, also when the test fails half way.
class SpawnedProcess
{
public:
    SpawnedProcess (const std::vector<std::string>& command, const std::map<std::string, std::string>& environment,
                    const std::string& logFile);
    ~SpawnedProcess();

    bool started() const { return pid > 0; }
    bool running();
    // The wait status once the program has ended within the time, else nothing.
    std::optional<int> waitForExit (std::chrono::milliseconds timeout);
    // Asks the group to end, then ends it.
    void stop();

    pid_t processId() const { return pid; }
    std::string log() const;

private:
    pid_t pid = -1;
    std::optional<int> exitStatus;
    std::string logPath;

    SpawnedProcess (const SpawnedProcess&) = delete;
    SpawnedProcess& operator= (const SpawnedProcess&) = delete;
};

// Polls the condition until it holds or the time is over; true when it held.
template <typename Condition>
bool waitUntil (Condition condition, std::chrono::milliseconds timeout)
{
    const auto giveUpAt = std::chrono::steady_clock::now() + timeout;
    while (! condition())
    {
        if (std::chrono::steady_clock::now() > giveUpAt)
            return false;
        struct timespec pause
        {
            0, 50 * 1000 * 1000
        };
        nanosleep (&pause, nullptr);
    }
    return true;
}
