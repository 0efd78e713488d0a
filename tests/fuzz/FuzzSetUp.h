#pragma once

#include "params/Params.h"
#include "params/StoredStateSize.h"
#include "presets/PresetManager.h"
#include "shared/UntrustedXml.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>
#include <string>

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

// A seed at the caps: the largest state the program takes (the default state with a property of
// as many plain characters as the size it would be saved at leaves room for), on one line as a
// host keeps it, followed by white space, which the reader passes over, up to the reader's cap.
// libFuzzer grows inputs from the seeds it has, so without one this large it never comes near
// the caps.
inline std::string largestStateText()
{
    const auto defaults = Params::defaultStateTree();
    auto state = defaults.createCopy();
    state.setProperty ("x", juce::String(), nullptr);
    const auto room = StoredStateSize::maxBytes - StoredStateSize::of (state, defaults, Params::parameterIds());
    state.setProperty ("x", juce::String::repeatedString ("x", (int) room), nullptr);
    auto text = state.createXml()->toString (juce::XmlElement::TextFormat().singleLine()).toStdString();
    if (text.size() > UntrustedXml::maxBytes)
        fault ("the largest state is longer than the reader's cap");
    text.resize (UntrustedXml::maxBytes, ' ');
    return text;
}
} // namespace FuzzSetUp
