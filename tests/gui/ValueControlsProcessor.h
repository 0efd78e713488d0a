/*
 * Holds five parameters of different kinds in an AudioProcessorValueTreeState built from
 * createLayout, and lets tests read and write them in their own units through valueOf and
 * setValueOf. Controls bind to the public state, so a change made through setValueOf reaches them
 * through the parameter's listeners. Every audio, program and state override does nothing.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// A bare processor whose parameters the value-control tests bind to: one of each kind a
// panel binds (float with its own value text, int, choice, unipolar and bipolar ranges).
// It renders nothing.
class ValueControlsProcessor : public juce::AudioProcessor
{
public:
    static inline const juce::String level = "level_";        // float -70 .. 10 dB, default -12
    static inline const juce::String steps = "steps_";        // int 0 .. 24, default 0
    static inline const juce::String shape = "shape_";        // choice of four, default index 1
    static inline const juce::String amount = "amount_";      // float 0 .. 1, default 0.25
    static inline const juce::String balance = "balance_";    // float -1 .. 1, default 0

    static inline const juce::StringArray shapeNames { "Sine", "Ramp", "Tri", "Rect" };
    static inline const juce::StringArray lfoShapeNames { "Sine", "Ramp", "Tri", "Rect", "Noise", "Vyr1", "Vyr2", "Vyr3", "Perlin" };

    // The processor is given no buses, and the state gets no undo manager, so parameter changes
    // are not recorded for undo.
    ValueControlsProcessor()
        : juce::AudioProcessor (BusesProperties()),
          state (*this, nullptr, "ValueControls", createLayout())
    {
    }

    // Static, so the constructor can build the layout while initialising state; each parameter
    // gets version hint 1.
    static juce::AudioProcessorValueTreeState::ParameterLayout createLayout()
    {
        // With these texts a level of -12 reads "-12.0 dB" and an amount of 0.25 reads "0.25".
        const auto decibels = juce::AudioParameterFloatAttributes().withStringFromValueFunction (
            [] (float value, int) { return juce::String (value, 1) + " dB"; });
        const auto twoDecimals = juce::AudioParameterFloatAttributes().withStringFromValueFunction (
            [] (float value, int) { return juce::String (value, 2); });
        juce::AudioProcessorValueTreeState::ParameterLayout layout;
        layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { level, 1 }, "Level", juce::NormalisableRange<float> (-70.0f, 10.0f), -12.0f, decibels));
        layout.add (std::make_unique<juce::AudioParameterInt> (juce::ParameterID { steps, 1 }, "Steps", 0, 24, 0));
        // Default index 1 makes "Ramp" the starting choice.
        layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { shape, 1 }, "Shape", shapeNames, 1));
        layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { amount, 1 }, "Amount", juce::NormalisableRange<float> (0.0f, 1.0f), 0.25f, twoDecimals));
        layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { balance, 1 }, "Balance", juce::NormalisableRange<float> (-1.0f, 1.0f), 0.0f, twoDecimals));
        return layout;
    }

    // The parameter's value in its own units.
    float valueOf (const juce::String& id) const
    {
        // id must be one of the five IDs above.
        auto* parameter = state.getParameter (id);
        // The normalised value is mapped back through the range: a level at 0.725 gives -70 +
        // 0.725 × 80 = -12 dB.
        return parameter->convertFrom0to1 (parameter->getValue());
    }

    void setValueOf (const juce::String& id, float value)
    {
        auto* parameter = state.getParameter (id);
        // Callers pass units; for balance, 0 becomes 0.5 before it is set and listeners are told.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    const juce::String getName() const override { return "ValueControls"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    using juce::AudioProcessor::processBlock;
    // The using-declaration keeps the base class's other processBlock overload visible, which this
    // override alone would hide.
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

    // Declared last and built in the constructor from createLayout; public so tests and controls
    // can reach the parameters by ID.
    juce::AudioProcessorValueTreeState state;
};
