/*
 * Declares the test processor's four parameters in its value-tree state, sets one from a separate
 * thread, and keeps a gesture recorder listening to a parameter for the recorder's lifetime.
 */
#include "support/TestParameters.h"

#include <thread>

namespace
{
juce::AudioProcessorValueTreeState::ParameterLayout makeLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "flag", 1 }, "Flag", false));
    layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { "mode", 1 }, "Mode",
                                                              juce::StringArray { "One", "Two", "Three" }, 0));
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "steps", 1 }, "Steps",
                                                             juce::NormalisableRange<float> (0.0f, 3.0f, 0.5f), 0.0f));
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "smooth", 1 }, "Smooth",
                                                             juce::NormalisableRange<float> (0.0f, 1.0f), 0.0f));
    return layout;
}
} // namespace

// The state has no undo manager and uses "TEST" as its value-tree type.
TestParameters::TestParameters() : apvts (*this, nullptr, "TEST", makeLayout()) {}

void TestParameters::setFromOtherThread (const juce::String& id, float value)
{
    auto& p = parameter (id);
    // The real value goes through the parameter's range first; for "steps", 1.5 becomes 0.5.
    // Capturing p by reference holds because join waits before the function returns.
    std::thread host ([&p, value] { p.setValueNotifyingHost (p.convertTo0to1 (value)); });
    host.join();
}

GestureRecorder::GestureRecorder (juce::AudioProcessorParameter& p) : parameter (p)
{
    // Every change and gesture of the parameter reaches this recorder until the destructor removes
    // it, so the recorder must not outlive the parameter.
    parameter.addListener (this);
}

GestureRecorder::~GestureRecorder()
{
    parameter.removeListener (this);
}
