/*
 * Routes every form of operator new and delete, and the malloc family through the linker's __wrap_
 * names, to shims that bump thread-local tallies and then call the real allocator. A shim counts
 * only while armedScopes is above zero. Allocations from new go to allocations, those from the C
 * entry points go to cAllocationCount, and delete and free share releaseCount. Scopes nest: only
 * the outermost one resets the tallies, and counting stops when the last one closes.
 */
#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

// Replaces the global allocation functions of the test program and, through the linker's
// --wrap, the C allocator's entry points; they count per thread and only while a Scope is
// alive on that thread.
extern "C"
{
    void* __real_malloc (std::size_t);
    void* __real_calloc (std::size_t, std::size_t);
    void* __real_realloc (void*, std::size_t);
    void __real_free (void*);
}

namespace
{
thread_local int armedScopes = 0;
thread_local long allocations = 0;
thread_local long cAllocationCount = 0;
thread_local long releaseCount = 0;

void countAllocation() noexcept
{
    if (armedScopes > 0)
        ++allocations;
}

void countCAllocation() noexcept
{
    if (armedScopes > 0)
        ++cAllocationCount;
}

void countRelease (void* p) noexcept
{
    if (p != nullptr && armedScopes > 0)
        ++releaseCount;
}

void* allocate (std::size_t size)
{
    countAllocation();
    // A zero-byte new asks for 1 byte so that it gets a distinct non-null block. A null result
    // throws bad_alloc, as a throwing operator new must.
    if (void* p = __real_malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    countAllocation();
    const auto align = static_cast<std::size_t> (alignment);
    // aligned_alloc wants the size to be a multiple of the alignment. With a size of 10 and an
    // alignment of 16, this gives (10 + 15) / 16 * 16 = 16, and a size of 0 gives 0, which is then
    // replaced by the alignment.
    const std::size_t rounded = (size + align - 1) / align * align;
    if (void* p = std::aligned_alloc (align, rounded == 0 ? align : rounded))
        return p;
    throw std::bad_alloc();
}

void release (void* p) noexcept
{
    countRelease (p);
    // Blocks from new and from the aligned path both go back through the real free.
    __real_free (p);
}
} // namespace

extern "C"
{
    void* __wrap_malloc (std::size_t size)
    {
        countCAllocation();
        return __real_malloc (size);
    }

    void* __wrap_calloc (std::size_t count, std::size_t size)
    {
        countCAllocation();
        return __real_calloc (count, size);
    }

    void* __wrap_realloc (void* p, std::size_t size)
    {
        // Any realloc may move the block: it counts as an allocation, and as a release of the
        // old block when there was one.
        if (size != 0)
            countCAllocation();
        // realloc(p, 0) therefore counts only as a release, and realloc(nullptr, n) counts only as
        // an allocation.
        countRelease (p);
        return __real_realloc (p, size);
    }

    void __wrap_free (void* p)
    {
        // free shares release with delete, so both land in the same releaseCount.
        release (p);
    }
}

namespace AllocationCounter
{
Scope::Scope()
{
    // Only the scope that takes armedScopes from 0 to 1 resets the tallies. For example, an inner
    // Scope opened while one is alive takes it from 1 to 2 and sees the totals since the outer one
    // began.
    if (armedScopes++ == 0)
    {
        allocations = 0;
        cAllocationCount = 0;
        releaseCount = 0;
    }
}

Scope::~Scope()
{
    // Once the last scope closes, counting stops, but the tallies keep their values until the next
    // outermost Scope opens.
    --armedScopes;
}

long Scope::count() const
{
    return allocations;
}
long Scope::cAllocations() const
{
    return cAllocationCount;
}
long Scope::releases() const
{
    return releaseCount;
}
} // namespace AllocationCounter

void* operator new (std::size_t size)
{
    return allocate (size);
}
void* operator new[] (std::size_t size)
{
    return allocate (size);
}
void* operator new (std::size_t size, std::align_val_t alignment)
{
    return allocateAligned (size, alignment);
}
void* operator new[] (std::size_t size, std::align_val_t alignment)
{
    return allocateAligned (size, alignment);
}
void operator delete (void* p) noexcept
{
    release (p);
}
void operator delete[] (void* p) noexcept
{
    release (p);
}
void operator delete (void* p, std::size_t) noexcept
{
    release (p);
}
void operator delete[] (void* p, std::size_t) noexcept
{
    release (p);
}
void operator delete (void* p, std::align_val_t) noexcept
{
    release (p);
}
void operator delete[] (void* p, std::align_val_t) noexcept
{
    release (p);
}
void operator delete (void* p, std::size_t, std::align_val_t) noexcept
{
    release (p);
}
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept
{
    release (p);
}
