#include "processor/PluginProcessor.h"

#include "editor/PluginEditor.h"
#include "processor/HostStateText.h"
#include "processor/SavedStateFile.h"
#include "processor/StateBlob.h"
#include "params/MemoryBase64.h"
#include "shared/RegularFile.h"
#include "shared/UntrustedTree.h"
#include "shared/UntrustedXml.h"

namespace
{
struct StateRead
{
    juce::ValueTree tree;
    juce::String error; // why there is no tree ("it is ...")
};

// The state's tree, or why the bytes are no state this program can read.
StateRead readState (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= StateBlob::headerBytes
        || juce::ByteOrder::littleEndianInt (data) != StateBlob::magicNumber)
        return { {}, "it is not a state in the form this program saves" };

    const auto textBytes = juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    const auto available = (juce::uint32) (sizeInBytes - StateBlob::headerBytes);
    const auto read = UntrustedXml::parse (juce::addBytesToPointer (data, StateBlob::headerBytes),
                                           (std::size_t) juce::jmin (textBytes, available),
                                           UntrustedXml::Text::dropped);
    if (read.xml == nullptr)
        return { {}, read.error };
    if (! read.xml->hasTagName (Params::kStateType.toString()))
        return { {}, "it holds no state of this program" };
    auto converted = UntrustedTree::fromXml (*read.xml);
    if (! converted.tree.isValid())
        return { {}, converted.error };
    if (auto excess = Params::findStoredSizeExcess (converted.tree); excess.isNotEmpty())
        return { {}, excess };
    return { converted.tree, {} };
}
} // namespace

QuorvaneAudioProcessor::QuorvaneAudioProcessor (InitialState initialState)
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    // In place before the host gets the instance: a host that renders or saves at once
    // (an export, a batch render) meets the default sound and state, and a host state
    // restored later replaces it.
    if (initialState == InitialState::defaultState)
        params.loadDefaultState();

    // Whole: the timers and posted calls of what we own may run from now on.
    messageThreadHold.release();
}

QuorvaneAudioProcessor::~QuorvaneAudioProcessor()
{
    // A host frees us on its own thread while the message thread ticks the timers of what we
    // own (the framework's value-tree state among them) and runs their posted calls: whatever
    // is under way finishes, and nothing more runs until all of it has gone.
    messageThreadHold.hold();
    // Calls still queued find the hub gone when they run.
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
    synth.renderNextBlock (buffer, wholeMidi.of (midi), 0, numSamples);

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
    restoreState (data, sizeInBytes);
}

bool QuorvaneAudioProcessor::restoreState (const void* data, int sizeInBytes)
{
    // A state that cannot be read leaves the current one playing, and the editor says why.
    const auto read = readState (data, sizeInBytes);
    if (read.tree.isValid())
    {
        params.loadState (read.tree);
        return true;
    }
    if (sizeInBytes > 0)
        reportRefusedState (read.error);
    return false;
}

void QuorvaneAudioProcessor::setStateFromText (const char* text, std::size_t length)
{
    if (text == nullptr)
        return;
    // Hosts keep the text with its closing NUL, some with more than one.
    while (length > 0 && text[length - 1] == '\0')
        --length;
    if (length == 0)
        return;

    juce::MemoryBlock state;
    if (const auto decoded = MemoryBase64::decode (text, length, StateBlob::maxBytes, state); decoded.failed())
        return reportRefusedState (decoded.getErrorMessage());
    setStateInformation (state.getData(), (int) state.getSize());
}

bool QuorvaneAudioProcessor::setStateFromFile (const juce::File& file)
{
    juce::MemoryBlock state;
    const auto read = RegularFile::read (file, StateBlob::maxBytes, state);
    if (read.failed() || state.isEmpty())
    {
        reportRefusedState (read.failed() ? read.getErrorMessage() : "the file is empty");
        return false;
    }
    return restoreState (state.getData(), (int) state.getSize());
}

void QuorvaneAudioProcessor::reportRefusedState (const juce::String& why)
{
    params.presetManager->alert (stateNotRestoredTitle, "The saved state could not be read: " + why
                                                            + ". The instance keeps the sound it had.");
}

juce::String QuorvaneAudioProcessor::findStateRefusal (const void* data, int sizeInBytes)
{
    return readState (data, sizeInBytes).error;
}

void HostStateText::restore (juce::AudioProcessor& processor, const char* text, std::size_t length)
{
    if (auto* ours = dynamic_cast<QuorvaneAudioProcessor*> (&processor))
        ours->setStateFromText (text, length);
}

bool SavedStateFile::restore (juce::AudioProcessor& processor, const juce::File& file)
{
    auto* ours = dynamic_cast<QuorvaneAudioProcessor*> (&processor);
    return ours != nullptr && ours->setStateFromFile (file);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new QuorvaneAudioProcessor();
}
