#include "editor/PluginEditor.h"

#include "processor/PluginProcessor.h"
#include "shared/Constants.h"

QuorvaneAudioProcessorEditor::QuorvaneAudioProcessorEditor (QuorvaneAudioProcessor& audioProcessor)
    : juce::AudioProcessorEditor (audioProcessor)
{
    Constants::initialiseFonts();
    setSize (BASE_WIDTH, BASE_HEIGHT);
}

QuorvaneAudioProcessorEditor::~QuorvaneAudioProcessorEditor() = default;

void QuorvaneAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff10141a));
}
