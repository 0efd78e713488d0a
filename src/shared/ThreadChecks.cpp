/*
 * A broken thread rule goes to the handler set last, swapped atomically; without one it asserts
 * and prints only the first break.
 */
#include "shared/ThreadChecks.h"

#include <cstdio>

namespace
{
std::atomic<ThreadChecks::Handler> installedHandler { nullptr };
std::atomic<bool> reported { false };
} // namespace

ThreadChecks::Handler ThreadChecks::setHandler (Handler handler) noexcept
{
    return installedHandler.exchange (handler);
}

void ThreadChecks::fail (const char* rule, const char* function) noexcept
{
    if (auto* handler = installedHandler.load())
    {
        handler (rule, function);
        return;
    }

    jassertfalse;
    // The exchange lets exactly one caller print, on whatever thread.
    if (! reported.exchange (true))
        std::fprintf (stderr, "Quorvane: %s called off its thread (%s)\n", function, rule);
}
