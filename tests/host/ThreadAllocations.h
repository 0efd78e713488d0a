#pragma once

#include <chrono>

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

    // Holds this thread up for the given time in its allocation with that number (from 1):
    // a point in the middle of whatever the thread is doing, the same in every run of the same
    // code, whatever the machine's speed.
    void pauseAt (long allocation, std::chrono::milliseconds length);
};
} // namespace ThreadAllocations
