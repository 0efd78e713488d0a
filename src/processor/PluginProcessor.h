#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "params/Params.h"
#include "processor/GapGuard.h"
#include "processor/SavedStateTitle.h"
#include "processor/Synth.h"
#include "processor/WholeMidiEvents.h"
#include "shared/MessageThreadHold.h"

#include <cstddef>
#include <optional>

class QuorvaneAudioProcessor : public juce::AudioProcessor
{
public:
    // What a new instance holds: the embedded default state (hosts and the program), or
    // every parameter at its layout default with nothing re-synced yet (tests of the
    // layout and of the engine at those defaults).
    enum class InitialState
    {
        defaultState,
        layoutDefaults
    };

    explicit QuorvaneAudioProcessor (InitialState initialState = InitialState::defaultState);
    ~QuorvaneAudioProcessor() override;

    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void reset() override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    const juce::String getName() const override { return "Quorvane"; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    bool supportsMPE() const override { return true; }
    double getTailLengthSeconds() const override { return 0.0; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    // Hosts list the one program as a preset: it needs a name to show.
    const juce::String getProgramName (int) override { return "Default"; }
    void changeProgramName (int, const juce::String&) override {}

    // The stamped state tree as single-line XML in the framework's binary XML wrapper.
    void getStateInformation (juce::MemoryBlock& destData) override;
    // Anything that is not such a blob of a "Quorvane" tree leaves the state as it is; the
    // editor says why when it opens (nothing at all is no state, and says nothing).
    void setStateInformation (const void* data, int sizeInBytes) override;
    // Why setStateInformation would refuse the bytes ("it is ..."), empty when it takes them.
    static juce::String findStateRefusal (const void* data, int sizeInBytes);

    // The state from the text an LV2 host keeps (the blob in the framework's memory-block
    // text form, as its wrapper stores it), decoded strictly: a text that declares more
    // than StateBlob::maxBytes, more or fewer bytes than it holds, or a character outside the
    // form, leaves the state as it is and the editor says why, as for a refused state. The
    // NULs a host keeps after the text are no part of it.
    void setStateFromText (const char* text, std::size_t length);

    // The state from a file the user chose (the standalone's "Load a saved state..."): read
    // as a preset is, only a regular file of at most StateBlob::maxBytes, so that a pipe or a
    // device can neither block nor fill memory; anything refused leaves the state as it is,
    // and the editor says why. True when the state was taken.
    bool setStateFromFile (const juce::File& file);

private:
    // First, so that it is made first and goes last: held while the instance is made and again
    // from the start of the destructor, it keeps the message thread's ticks, async updates and
    // posted calls away from every member they could reach until all of them are whole, and
    // again until all of them have gone, whatever thread the host makes and frees it on.
    MessageThreadHold messageThreadHold { MessageThreadHold::holdNow };

public:
    Params params { *this };
    Synth synth { params };

    GapGuard gapGuard;

    // The last tempo the host gave (the LV2 wrapper forgets the play head between
    // blocks that carry no position, so the tempo is kept here).
    float hostTempo = 120.0f;

private:
    // The one way the host's MIDI reaches the synthesiser.
    WholeMidiEvents wholeMidi;

    std::optional<float> tempoFromHost();
    // The state from the bytes, or the editor says why not; true when it was taken.
    bool restoreState (const void* data, int sizeInBytes);
    void reportRefusedState (const juce::String& why);
    void stopAllVoices();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuorvaneAudioProcessor)
};
