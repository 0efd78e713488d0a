#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// Every test runs on a thread that JUCE knows as its message thread, so code that
// posts to the message thread or checks for it behaves as it does in the program.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
