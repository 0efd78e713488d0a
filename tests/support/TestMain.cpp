#include "presets/PresetManager.h"
#include "shared/ThreadChecks.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// Every test runs on a thread that JUCE knows as its message thread, so code that
// posts to the message thread or checks for it behaves as it does in the program.
// Preset managers built by any test keep their presets in a temporary folder, keep their
// warnings to themselves and install no factory library, never touching the user's own
// presets; the preset tests build managers of their own where they need more.
// A thread rule broken anywhere, on any thread, fails the test that broke it.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    ThreadChecks::setHandler ([] (const char* rule, const char* function) {
        ADD_FAILURE() << function << " was called off its thread: " << rule;
    });

    const juce::TemporaryFile home;
    PresetManager::setDefaultLocation (
        home.getFile().getChildFile ("Presets"), [] (const juce::String&, const juce::String&) {}, false);

    const auto result = RUN_ALL_TESTS();
    home.getFile().deleteRecursively();
    return result;
}
