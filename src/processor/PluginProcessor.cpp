#include "processor/PluginProcessor.h"

#include "editor/PluginEditor.h"
#include "shared/UntrustedXml.h"

namespace
{
// The framework's binary wrapper around a state's XML text (copyXmlToBinary): a magic
// number, the text's length, the text and a closing NUL.
constexpr juce::uint32 stateMagicNumber = 0x21324356;
constexpr int stateHeaderBytes = 8;

// The state's XML, or why the bytes are no state this program can read.
UntrustedXml::Result readState (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= stateHeaderBytes
        || juce::ByteOrder::littleEndianInt (data) != stateMagicNumber)
        return { {}, "it is not a state in the form this program saves" };

    const auto textBytes = juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    const auto available = (juce::uint32) (sizeInBytes - stateHeaderBytes);
    auto read = UntrustedXml::parse (juce::addBytesToPointer (data, stateHeaderBytes),
                                     (std::size_t) juce::jmin (textBytes, available));
    if (read.xml != nullptr && ! read.xml->hasTagName (Params::kStateType.toString()))
        return { {}, "it holds no state of this program" };
    return read;
}
} // namespace

QuorvaneAudioProcessor::QuorvaneAudioProcessor (InitialState initialState)
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    if (initialState == InitialState::layoutDefaults)
        return;

    // In place before the host gets the instance: a host that renders or saves at once
    // (an export, a batch render) meets the default sound and state, and a host state
    // restored later replaces it.
    params.loadDefaultState();
}

QuorvaneAudioProcessor::~QuorvaneAudioProcessor()
{
    // A host may destroy us on its own thread while a call posted by the hub runs on the
    // message thread; that must finish before the engine goes.
    params.stopPostedCalls();
}

void QuorvaneAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    synth.setCurrentPlaybackSampleRate (sampleRate);
    synth.prepareToPlay (sampleRate, samplesPerBlock, getTotalNumOutputChannels());
    gapGuard.prepared();
}

void QuorvaneAudioProcessor::releaseResources()
{
    gapGuard.released();
}

void QuorvaneAudioProcessor::reset()
{
    stopAllVoices();
}

void QuorvaneAudioProcessor::stopAllVoices()
{
    synth.killAllVoicesAndReset();
}

bool QuorvaneAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto out = layouts.getMainOutputChannelSet();
    return out == juce::AudioChannelSet::mono() || out == juce::AudioChannelSet::stereo();
}

std::optional<float> QuorvaneAudioProcessor::tempoFromHost()
{
    if (auto* host = getPlayHead())
        if (const auto position = host->getPosition())
            if (const auto bpm = position->getBpm())
                return (float) *bpm;
    return std::nullopt;
}

void QuorvaneAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;
    const int numSamples = buffer.getNumSamples();

    for (int channel = getTotalNumInputChannels(); channel < getTotalNumOutputChannels(); ++channel)
        buffer.clear (channel, 0, numSamples);

    if (gapGuard.audioCallback())
        stopAllVoices();

    if (const auto bpm = tempoFromHost())
    {
        hostTempo = *bpm;
        synth.updateBpm (*bpm);
    }

    synth.checkVoiceWFDeltas();
    synth.beginBlock();
    synth.renderNextBlock (buffer, midi, 0, numSamples);

    synth.masterChain.process (buffer);

    // The LV2 wrapper forwards whatever MIDI is left here to the output port.
    midi.clear();
}

void QuorvaneAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    stopAllVoices();
    buffer.clear();
    midi.clear();
}

juce::AudioProcessorEditor* QuorvaneAudioProcessor::createEditor()
{
    return new QuorvaneAudioProcessorEditor (*this);
}

void QuorvaneAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    if (auto xml = params.copyStateForSaving().createXml())
        copyXmlToBinary (*xml, destData);
}

void QuorvaneAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // A state that cannot be read leaves the current one playing, and the editor says why.
    const auto read = readState (data, sizeInBytes);
    if (read.xml != nullptr)
        params.loadState (juce::ValueTree::fromXml (*read.xml));
    else if (sizeInBytes > 0)
        params.presetManager->alert (stateNotRestoredTitle, "The saved state could not be read: " + read.error
                                                                + ". The instance keeps the sound it had.");
}

juce::String QuorvaneAudioProcessor::findStateRefusal (const void* data, int sizeInBytes)
{
    return readState (data, sizeInBytes).error;
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new QuorvaneAudioProcessor();
}
