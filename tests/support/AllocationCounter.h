#pragma once

// Counts the heap allocations the calling thread makes while a Scope is alive, to show
// that code meant for the audio thread allocates nothing.
namespace AllocationCounter
{
class Scope
{
public:
    Scope();
    ~Scope();
    Scope (const Scope&) = delete;
    Scope& operator= (const Scope&) = delete;

    long count() const;
};
} // namespace AllocationCounter
