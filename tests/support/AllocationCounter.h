#pragma once

// Counts the heap allocations and releases the calling thread makes while a Scope is
// alive, to show that code meant for the audio thread neither allocates nor frees. Both
// operator new/delete and the C allocator (which JUCE's containers use) are counted.
namespace AllocationCounter
{
class Scope
{
public:
    Scope();
    ~Scope();
    Scope (const Scope&) = delete;
    Scope& operator= (const Scope&) = delete;

    // Allocations (new, malloc, calloc, a growing or fresh realloc) since the outermost scope began.
    long count() const;
    // Releases (delete, free, a realloc that moves or frees) since the outermost scope began.
    long releases() const;
};
} // namespace AllocationCounter
