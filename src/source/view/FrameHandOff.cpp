/*
 * post and repost fill a pending frame under the lock, and tryTake moves it into the render
 * thread's vectors by swapping. The atomics let tryTake skip the lock entirely when nothing waits.
 */
#include "source/view/FrameHandOff.h"

#include "params/WaveTables.h"

FrameHandOff::FrameHandOff()
{
    pendingValues.reserve (Utilities::gridSize);
    pendingFlags.reserve (Utilities::gridSize);
}

void FrameHandOff::post (const float* values, const std::uint8_t* flags, int count)
{
    if (values == nullptr || flags == nullptr || count < 2)
        return;

    const juce::ScopedLock sl (lock);
    pendingValues.assign (values, values + count);
    pendingFlags.assign (flags, flags + count);
    pendingReady = true;
}

void FrameHandOff::clear()
{
    const juce::ScopedLock sl (lock);
    pendingValues.clear();
    pendingFlags.clear();
    pendingReady = false;
    clearRequested = true;
}

bool FrameHandOff::tryTake (std::vector<float>& currentValues, std::vector<std::uint8_t>& currentFlags)
{
    if (! pendingReady && ! clearRequested)
        return false;

    const juce::ScopedTryLock tl (lock);
    if (! tl.isLocked())
        return false;

    bool changed = false;
    // The clear is applied before the pending frame, so a frame posted after a clear within the
    // same round is still shown; a clear that follows a post has already emptied pending.
    if (clearRequested.exchange (false))
    {
        currentValues.clear();
        currentFlags.clear();
        changed = true;
    }
    if (pendingReady.exchange (false))
    {
        currentValues.swap (pendingValues);
        currentFlags.swap (pendingFlags);
        // The vectors swapped in are the previously drawn ones; clearing them keeps their capacity
        // for the next post.
        pendingValues.clear();
        pendingFlags.clear();
        changed = true;
    }
    return changed;
}

void FrameHandOff::repost (const std::vector<float>& currentValues, const std::vector<std::uint8_t>& currentFlags)
{
    if (currentValues.empty() || currentValues.size() != currentFlags.size())
        return;

    const juce::ScopedLock sl (lock);
    if (pendingReady || clearRequested)
        return;
    pendingValues = currentValues;
    pendingFlags = currentFlags;
    pendingReady = true;
}
