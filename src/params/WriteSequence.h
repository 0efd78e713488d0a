#pragma once

#include <atomic>
#include <cstdint>

// Lets one thread overwrite a buffer in place while others copy it, and tells a copier
// whether its copy is whole. The count is odd while a write is in progress and grows by
// two with every write; a copy is whole when the count was even before it and the same
// after it. Neither side ever waits: a copier whose copy was torn tries again or skips.
//
// Both sides move the buffer's values with relaxed atomic accesses (copyIn, copyOut),
// so that the overlap a torn copy detects is not a data race.
namespace Utilities
{
class WriteSequence
{
public:
    void beginWrite() noexcept
    {
        count.store (count.load (std::memory_order_relaxed) + 1, std::memory_order_relaxed);
        std::atomic_thread_fence (std::memory_order_release);
    }

    void endWrite() noexcept { count.store (count.load (std::memory_order_relaxed) + 1, std::memory_order_release); }

    std::uint32_t beginRead() const noexcept { return count.load (std::memory_order_acquire); }

    // True when nothing was written since beginRead returned start.
    bool isUnchangedSince (std::uint32_t start) const noexcept
    {
        std::atomic_thread_fence (std::memory_order_acquire);
        return (start & 1u) == 0 && count.load (std::memory_order_relaxed) == start;
    }

    static void copyIn (float* dest, const float* source, int n) noexcept
    {
        for (int i = 0; i < n; ++i)
            std::atomic_ref<float> (dest[i]).store (source[i], std::memory_order_relaxed);
    }

    static void copyOut (float* dest, const float* source, int n) noexcept
    {
        for (int i = 0; i < n; ++i)
            dest[i] = std::atomic_ref<float> (const_cast<float&> (source[i])).load (std::memory_order_relaxed);
    }

private:
    std::atomic<std::uint32_t> count { 0 };
};
} // namespace Utilities
