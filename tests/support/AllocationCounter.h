#pragma once

// Counts the heap allocations and releases the calling thread makes while a Scope is
// alive, to show that code meant for the audio thread neither allocates nor frees:
// operator new and delete, and the C allocator that JUCE's containers use.
namespace AllocationCounter
{
class Scope
{
public:
    Scope();
    ~Scope();
    Scope (const Scope&) = delete;
    Scope& operator= (const Scope&) = delete;

    // Since the outermost scope began: operator new calls,
    long count() const;
    // malloc, calloc and realloc calls (any realloc may move its block),
    long cAllocations() const;
    // and releases: delete, free, and reallocs of an existing block.
    long releases() const;
};
} // namespace AllocationCounter
