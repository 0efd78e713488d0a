#include "processor/PluginProcessor.h"

#include "editor/PluginEditor.h"

QuorvaneAudioProcessor::QuorvaneAudioProcessor()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
}

QuorvaneAudioProcessor::~QuorvaneAudioProcessor() = default;

void QuorvaneAudioProcessor::prepareToPlay (double, int) {}

void QuorvaneAudioProcessor::releaseResources() {}

bool QuorvaneAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto out = layouts.getMainOutputChannelSet();
    return out == juce::AudioChannelSet::mono() || out == juce::AudioChannelSet::stereo();
}

void QuorvaneAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;
    buffer.clear();
    // The LV2 wrapper forwards whatever MIDI is left here to the output port.
    midi.clear();
}

juce::AudioProcessorEditor* QuorvaneAudioProcessor::createEditor()
{
    return new QuorvaneAudioProcessorEditor (*this);
}

void QuorvaneAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    if (auto xml = params.apvts.copyState().createXml())
        copyXmlToBinary (*xml, destData);
}

void QuorvaneAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // Anything that is not a state of this synthesiser leaves the parameters as they are.
    if (auto xml = getXmlFromBinary (data, sizeInBytes))
        if (auto tree = juce::ValueTree::fromXml (*xml); tree.hasType (Params::kStateType))
            params.apvts.replaceState (tree);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new QuorvaneAudioProcessor();
}
