/*
 * Counts heap allocations made through global new on the current thread, so a test can check that
 * a block of code allocates nothing. Nested Scopes share one counter: only the outermost resets
 * it, so count() also includes what inner scopes saw. Every form of delete hands memory back to
 * std::free, which matches both malloc and aligned_alloc.
 */
#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

// Replaces the global allocation functions of the test program; they count per thread
// and only while a Scope is alive on that thread.
namespace
{
thread_local int armedScopes = 0;
thread_local long allocations = 0;

void* allocate (std::size_t size)
{
    if (armedScopes > 0)
        ++allocations;
    // A request of 0 bytes still asks malloc for one byte, so a successful new never returns a
    // null pointer.
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    if (armedScopes > 0)
        ++allocations;
    const auto align = static_cast<std::size_t> (alignment);
    // aligned_alloc takes only sizes that are a multiple of the alignment: 10 bytes at alignment
    // 16 round up to 16, and 0 falls back to one alignment unit.
    const std::size_t rounded = (size + align - 1) / align * align;
    if (void* p = std::aligned_alloc (align, rounded == 0 ? align : rounded))
        return p;
    throw std::bad_alloc();
}
} // namespace

namespace AllocationCounter
{
Scope::Scope()
{
    if (armedScopes++ == 0)
        allocations = 0;
}

Scope::~Scope() { --armedScopes; }

long Scope::count() const { return allocations; }
} // namespace AllocationCounter

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, std::align_val_t alignment) { return allocateAligned (size, alignment); }
void* operator new[] (std::size_t size, std::align_val_t alignment) { return allocateAligned (size, alignment); }
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
