#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// Stops stale notes when the audio stream resumes after an interruption: from the third
// audio callback after a preparation on, a pause of more than 1000 ms since the previous
// callback, preparation or release asks for every voice to stop. The millisecond
// counter may wrap round; differences are taken unsigned.
class GapGuard
{
public:
    using Clock = std::function<juce::uint32()>;

    explicit GapGuard (Clock clockToUse = [] { return juce::Time::getMillisecondCounter(); })
        : clock (std::move (clockToUse))
    {}

    void prepared()
    {
        touch();
        gapChecksToSkip = 2;
    }

    void released() { touch(); }

    // Called once per audio callback; true when the voices must stop before rendering.
    bool audioCallback()
    {
        const auto now = clock();
        bool stale = false;
        if (gapChecksToSkip > 0)
            --gapChecksToSkip;
        else
            stale = haveLastCallback && (juce::uint32) (now - lastCallbackMs) > 1000u;

        lastCallbackMs = now;
        haveLastCallback = true;
        return stale;
    }

    juce::uint32 lastCallbackMs = 0;
    bool haveLastCallback = false;
    int gapChecksToSkip = 0;

private:
    void touch()
    {
        lastCallbackMs = clock();
        haveLastCallback = true;
    }

    Clock clock;
};
