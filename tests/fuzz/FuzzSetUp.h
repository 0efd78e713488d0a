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
struct Home
{
    Home() { PresetManager::setDefaultLocation (folder.getFile().getChildFile ("Presets"), {}, false); }
    ~Home() { folder.getFile().deleteRecursively(); }

    juce::ScopedJuceInitialiser_GUI juce;
    const juce::TemporaryFile folder;
};
} // namespace FuzzSetUp
