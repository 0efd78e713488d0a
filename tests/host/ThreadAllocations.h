#pragma once

// Counts the calls into the C allocator that one thread makes while a Window is open on it.
// The host test program defines malloc and its relatives itself (ThreadAllocations.cpp), so
// every library it loads, the plug-in and its C++ runtime included, allocates through them;
// operator new and delete end there too. Other threads are never counted.
namespace ThreadAllocations
{
struct Counts
{
    long allocations = 0; // malloc, calloc, realloc and the aligned forms
    long releases = 0;    // free of a block, and realloc of an existing block
};

class Window
{
public:
    Window();
    ~Window();
    Window (const Window&) = delete;
    Window& operator= (const Window&) = delete;

    // What this thread has called since the window opened.
    Counts counts() const;
};
} // namespace ThreadAllocations
