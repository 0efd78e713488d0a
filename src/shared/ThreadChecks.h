#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

// Thread rules, asserted. A function whose comment says that it runs on one thread only
// says so again in code, so that a call from another thread fails a test instead of racing.
// A check of the audio thread compares the calling thread with an id that its owner cached
// (no lock, no system call beyond reading the thread id); a check of the message thread asks
// the framework, which knows where a host has moved that thread. The checks are compiled
// into debug builds and into builds with the tests (QUORVANE_THREAD_CHECKS); a release
// build configured without the tests carries none of them.
#if ! defined(NDEBUG) || (defined(QUORVANE_THREAD_CHECKS) && QUORVANE_THREAD_CHECKS)
#define QUORVANE_CHECK_THREADS 1
#else
#define QUORVANE_CHECK_THREADS 0
#endif

namespace ThreadChecks
{
// Receives every broken rule. The tests install one that fails the running test; without
// one a broken rule is a debug assertion, reported once on the standard error elsewhere.
// Returns the handler it replaces.
using Handler = void (*) (const char* rule, const char* function);
Handler setHandler (Handler handler) noexcept;
void fail (const char* rule, const char* function) noexcept;
} // namespace ThreadChecks

#if QUORVANE_CHECK_THREADS
#define QUORVANE_ASSERT_THREAD(isRightThread, rule)                                                                    \
    do                                                                                                                 \
    {                                                                                                                  \
        if (! (isRightThread))                                                                                         \
            ThreadChecks::fail (rule, __func__);                                                                       \
    } while (false)
#else
#define QUORVANE_ASSERT_THREAD(isRightThread, rule)                                                                    \
    do                                                                                                                 \
    {                                                                                                                  \
    } while (false)
#endif

// A thread noted by its owner, for telling it apart without a lock.
class CachedThreadId
{
public:
    void noteCurrentThread() noexcept { id.store (juce::Thread::getCurrentThreadId(), std::memory_order_relaxed); }

    bool isCurrentThread() const noexcept
    {
        return juce::Thread::getCurrentThreadId() == id.load (std::memory_order_relaxed);
    }

    // The same, and true as long as no thread was noted: for asserting the rule of code that
    // may run before its owner met the thread (a module driven alone, as the tests do, has
    // no audio thread).
    bool isCurrentOrUnknown() const noexcept
    {
        const auto noted = id.load (std::memory_order_relaxed);
        return noted == nullptr || noted == juce::Thread::getCurrentThreadId();
    }

private:
    std::atomic<juce::Thread::ThreadID> id { nullptr };
};

// The thread that renders the audio, noted at the start of every block: hosts may move
// their audio thread between blocks.
using AudioThreadId = CachedThreadId;
