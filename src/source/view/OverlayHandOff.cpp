#include "source/view/OverlayHandOff.h"

juce::Point<int> OverlayHandOff::wantedSize (juce::Point<int> fallback) const noexcept
{
    const int width = drawnWidth.load(), height = drawnHeight.load();
    return width > 0 && height > 0 ? juce::Point<int> { width, height } : fallback;
}

void OverlayHandOff::post (juce::Image picture)
{
    const juce::ScopedLock scope (lock);
    pending = std::move (picture);
    pendingReady = true;
}

void OverlayHandOff::setDrawnSize (int width, int height) noexcept
{
    drawnWidth = width;
    drawnHeight = height;
}

bool OverlayHandOff::tryTake (juce::Image& picture)
{
    if (! pendingReady.load())
        return false;
    const juce::ScopedTryLock scope (lock);
    if (! scope.isLocked())
        return false;
    // The image object only moves: its pixels are released on this side when replaced,
    // outside the lock's reach of the message thread.
    std::swap (picture, pending);
    pendingReady = false;
    return true;
}
