#pragma once

#include "source/samples/SampleDropComponent.h"
#include "widgets/ControlLabel.h"
#include "widgets/LCDBox.h"
#include "widgets/LCDSelector.h"

class Params;
class SampleStore;

// The wave tool's page: the wave type selector with the sample's name over it, the Load box
// and the width and i-phase boxes. Keeps the store in step with the source's SAMPLES entry of
// the state tree, so that presets, host states and undo bring the sample back. Message thread.
class CursorWaveComponent : public juce::Component, private juce::ValueTree::Listener
{
public:
    CursorWaveComponent (Params& params, juce::uint8 source, SampleStore& store);
    ~CursorWaveComponent() override;

    // Told why a file was refused or which recorded file is missing; the message is also shown
    // in the editor's help line.
    std::function<void (const juce::String&)> onMessage;

    void resized() override;
    void paint (juce::Graphics&) override {}

    LCDSelector& getWaveSelector() noexcept { return waveSelector; }
    SampleDropComponent& getDropBox() noexcept { return dropBox; }
    const ControlLabel& getSampleNameLabel() const noexcept { return sampleNameLabel; }

private:
    void bindSampleNode();
    void postReload (const juce::String& path);
    void reload (const juce::String& path);
    void loadInternalSelected();
    void report (const juce::String& message);

    void valueTreeRedirected (juce::ValueTree& tree) override;
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    Params& params;
    juce::uint8 sourceIndex;
    SampleStore& store;
    juce::ValueTree sampleNode;
    juce::String handledPath; // the recorded path the page last loaded or wrote
    ControlLabel sampleNameLabel;
    SampleDropComponent dropBox;
    LCDSelector waveSelector;
    ControlLabel widthLabel;
    LCDBox<float> widthBox;
    ControlLabel imagLabel;
    LCDBox<float> iPhaseBox;

    JUCE_DECLARE_WEAK_REFERENCEABLE (CursorWaveComponent)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CursorWaveComponent)
};
