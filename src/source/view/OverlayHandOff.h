#pragma once

#include <juce_graphics/juce_graphics.h>

#include <atomic>

// Hands the picture laid over the wave (the potential markers and the bezel) from the
// message thread, which paints it, to the OpenGL render thread, which keeps it in a texture
// and draws it over every frame. The framework can paint a component over its OpenGL
// picture itself, but then takes the message thread's lock on every frame; this picture
// changes only when the markers move or the size changes.
//
// The render thread tells the size it draws at, so that the picture is painted at the
// target's own pixels. It only tries the lock and otherwise keeps the picture it has.
class OverlayHandOff
{
public:
    // Message thread: the size the picture should have, in the render target's pixels; the
    // fallback until a frame has been drawn.
    juce::Point<int> wantedSize (juce::Point<int> fallback) const noexcept;

    // Message thread: replaces the waiting picture.
    void post (juce::Image picture);

    // Render thread: the size of the target it draws into.
    void setDrawnSize (int width, int height) noexcept;

    // Render thread, never waits: takes a waiting picture. False when none waited or the
    // lock was busy.
    bool tryTake (juce::Image& picture);

private:
    juce::CriticalSection lock;
    juce::Image pending;
    // A hint read without the lock; what it announces is changed only under it.
    std::atomic<bool> pendingReady { false };
    std::atomic<int> drawnWidth { 0 }, drawnHeight { 0 };
};
