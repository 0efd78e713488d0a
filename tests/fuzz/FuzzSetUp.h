#pragma once

#include "presets/PresetManager.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>

// What the fuzz targets share.
namespace FuzzSetUp
{
// Stops the run on a fault: libFuzzer saves the input, the replay driver writes it out.
[[noreturn]] inline void fault (const juce::String& what)
{
    std::fprintf (stderr, "%s\n", what.toRawUTF8());
    std::abort();
}

// The framework, set up for the whole run, and a temporary home for what the run writes:
// the presets of any instance (no factory library) and a target's own files.
// A target keeps its home in a static, so the initialiser here ends at exit, and empties the
// framework's list of what it deletes at shutdown. That list is itself a static, made with the
// first object on it: made while this home is, it is destroyed after it, whatever the run makes
// first.
struct Home
{
    Home()
    {
        const OnTheShutdownList first;
        PresetManager::setDefaultLocation (folder.getFile().getChildFile ("Presets"), {}, false);
    }
    ~Home() { folder.getFile().deleteRecursively(); }

    struct OnTheShutdownList : juce::DeletedAtShutdown
    {};

    juce::ScopedJuceInitialiser_GUI juce;
    const juce::TemporaryFile folder;
};
} // namespace FuzzSetUp
