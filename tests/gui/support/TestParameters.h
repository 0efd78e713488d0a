#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// A processor that only holds a few host parameters for widgets to bind to:
// "flag" (bool), "mode" (choice of three), "steps" (0..3 in steps of 0.5) and
// "smooth" (0..1 without steps).
class TestParameters : public juce::AudioProcessor
{
public:
    TestParameters();

    // Sets a parameter's real value on another thread, as host automation does, and
    // waits until that thread is done.
    void setFromOtherThread (const juce::String& id, float value);

    juce::RangedAudioParameter& parameter (const juce::String& id) { return *apvts.getParameter (id); }
    float realValue (const juce::String& id) { return parameter (id).convertFrom0to1 (parameter (id).getValue()); }

    juce::AudioProcessorValueTreeState apvts;

    const juce::String getName() const override { return "Test"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
};

// Counts the change gestures a parameter sees and keeps the values it was given.
class GestureRecorder : private juce::AudioProcessorParameter::Listener
{
public:
    explicit GestureRecorder (juce::AudioProcessorParameter& p);
    ~GestureRecorder() override;

    int gestures = 0;
    juce::Array<float> values;

private:
    void parameterValueChanged (int, float newValue) override { values.add (newValue); }
    void parameterGestureChanged (int, bool starting) override { gestures += starting ? 1 : 0; }

    juce::AudioProcessorParameter& parameter;
};
