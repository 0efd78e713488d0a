#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <vector>

// Hands display frames from the message thread to the OpenGL render thread. The message
// thread waits for the lock; the render thread only tries it and otherwise keeps drawing
// what it has, so that it never stalls behind the editor. Frames are exchanged by swapping
// vectors, which keep their storage: after the first frames nothing is allocated.
class FrameHandOff
{
public:
    FrameHandOff();

    // Message thread: replaces the waiting frame. Ignored for a null pointer or fewer than
    // two samples.
    void post (const float* values, const std::uint8_t* flags, int count);

    // Message thread: drops the waiting frame and asks the render side to drop the one it
    // draws, so that another source never shows the previous one's wave.
    void clear();

    // Render thread, never waits: takes a waiting frame or a clear request into the frame
    // it draws. True when that frame changed; false when nothing waited or the lock was busy.
    bool tryTake (std::vector<float>& currentValues, std::vector<std::uint8_t>& currentFlags);

    // Render thread, when a new context starts: offers the frame drawn before to itself
    // again, unless a newer one or a clear request already waits.
    void repost (const std::vector<float>& currentValues, const std::vector<std::uint8_t>& currentFlags);

private:
    juce::CriticalSection lock;
    std::vector<float> pendingValues;
    std::vector<std::uint8_t> pendingFlags;
    // Hints read without the lock; the state they announce is changed only under it.
    std::atomic<bool> pendingReady { false };
    std::atomic<bool> clearRequested { false };
};
