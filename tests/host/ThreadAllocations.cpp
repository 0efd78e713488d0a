/*
 * Replaces the C allocator's entry points for the whole program with shims that count into
 * thread-local tallies and then call glibc's own functions. Opening a Window resets the current
 * thread's tallies and turns counting on, closing it turns counting off, and counts() reads them.
 * pauseAt stores an allocation number and a length, and countAllocation sleeps when the thread's
 * tally reaches that number. Because all state is thread_local, only the thread that opened the
 * Window is counted or paused.
 */
#include "ThreadAllocations.h"

#include <cerrno>
#include <cstddef>
#include <ctime>

// glibc's own allocator, which the definitions below pass every call on to.
extern "C" void* __libc_malloc (size_t);
extern "C" void* __libc_calloc (size_t, size_t);
extern "C" void* __libc_realloc (void*, size_t);
extern "C" void* __libc_memalign (size_t, size_t);
extern "C" void __libc_free (void*);

namespace
{
// Plain thread-locals of the executable: reading them allocates nothing, even on threads
// the plug-in starts.
thread_local bool counting = false;
thread_local long allocations = 0;
thread_local long releases = 0;
thread_local long pauseAllocation = 0;
thread_local std::timespec pauseLength {};

void countAllocation() noexcept
{
    // Counting and the pause happen before the real allocation. A pauseAllocation of 0, which the
    // constructor sets, never matches, because the pre-increment yields 1 or more.
    if (counting && ++allocations == pauseAllocation)
        nanosleep (&pauseLength, nullptr); // allocates nothing
}

void countRelease (const void* block) noexcept
{
    // A free of null is not counted, just as in the Counts comment.
    if (counting && block != nullptr)
        ++releases;
}
} // namespace

extern "C"
{
    void* malloc (size_t size)
    {
        countAllocation();
        return __libc_malloc (size);
    }

    void* calloc (size_t count, size_t size)
    {
        countAllocation();
        return __libc_calloc (count, size);
    }

    void* realloc (void* block, size_t size)
    {
        countAllocation();
        // realloc counts as an allocation every time, and also as a release when it is given an
        // existing block. So realloc(nullptr, n) adds only an allocation.
        countRelease (block);
        return __libc_realloc (block, size);
    }

    void free (void* block)
    {
        countRelease (block);
        __libc_free (block);
    }

    void* memalign (size_t alignment, size_t size)
    {
        countAllocation();
        return __libc_memalign (alignment, size);
    }

    void* aligned_alloc (size_t alignment, size_t size)
    {
        countAllocation();
        return __libc_memalign (alignment, size);
    }

    int posix_memalign (void** result, size_t alignment, size_t size)
    {
        // The call is counted even when it then returns EINVAL or ENOMEM, and *result is left
        // untouched on either failure.
        countAllocation();
        // Rejects alignments below pointer size and alignments that are not powers of two. For
        // example, 24 & 23 is 16, so 24 is rejected.
        if (alignment < sizeof (void*) || (alignment & (alignment - 1)) != 0)
            return EINVAL;
        void* block = __libc_memalign (alignment, size);
        if (block == nullptr)
            return ENOMEM;
        *result = block;
        return 0;
    }
}

namespace ThreadAllocations
{
Window::Window()
{
    allocations = 0;
    releases = 0;
    // Clears any pause left from an earlier window on this thread. Counting is switched on last,
    // so the resets themselves are not counted.
    pauseAllocation = 0;
    counting = true;
}

Window::~Window()
{
    counting = false;
}

void Window::pauseAt (long allocation, std::chrono::milliseconds length)
{
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds> (length);
    // timespec wants the nanoseconds below one second, so the length is split. For example, 1500
    // ms becomes {1, 500000000}.
    pauseLength = { (std::time_t) seconds.count(),
                    (long) std::chrono::duration_cast<std::chrono::nanoseconds> (length - seconds).count() };
    pauseAllocation = allocation;
}

Counts Window::counts() const
{
    return { allocations, releases };
}
} // namespace ThreadAllocations
