#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include "params/ParameterSlot.h"
#include "processor/FixedMpeInstrument.h"
#include "processor/MasterChain.h"
#include "processor/SourceModule.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class Params;
class SourceModule;
class VoiceModule;

// The MPE synthesiser: a fixed pool of 16 voices on JUCE's MPE layer, which turns MIDI into
// MPE notes and calls back in here. On top of it this class keeps
//   - a voice cap below 16 with its own free-voice and stealing rules and a per-block claim,
//   - a mono mode (cap 1) with a note stack and legato retrigger on voice 0,
//   - a sustain pedal that withholds note-offs,
//   - master-channel pitch bend (range from RPN 0/0), channel pressure and mod wheel,
//   - the host tempo, the newest sounding voice, and the hand-over of live wave edits,
//   - the master chain that the processor runs on the summed output.
//
// It follows the host parameters through callbacks that run on whatever thread sets a
// parameter (in the LV2 plug-in the audio thread): they only write settings into the
// voices and the master chain and mark what depends on them, allocating and locking
// nothing. Everything else runs on the audio thread, except requestVoiceCount, which any
// thread may call: the new cap is applied at the start of the next block, under the voice
// lock.
//
// The framework's MPE layer runs on FixedMpeInstrument, whose note storage is fixed, so
// that notes starting and stopping neither allocate nor free on the audio thread.
//
// The instrument lives in a base that is built before the framework's, which keeps a
// reference to it and registers with it while it is constructed.
struct SynthNoteStore
{
    FixedMpeInstrument noteStore;
};

class Synth : private SynthNoteStore, public juce::MPESynthesiser
{
public:
    static constexpr int numVoices = 16;
    static constexpr int numNotes = 128;
    static constexpr int numChannels = 16;

    // The MIDI controllers the synthesiser handles; every other controller is ignored.
    enum MidiController : int
    {
        ccModWheel = 1,
        ccDataEntry = 6, // coarse value of the selected (N)RPN
        ccDataEntryFine = 38,
        ccSustain = 64, // down from value 64 on
        ccSlide = 74,   // MPE slide (timbre)
        ccNrpnLsb = 98,
        ccNrpnMsb = 99,
        ccRpnLsb = 100,
        ccRpnMsb = 101,
        ccResetAllControllers = 121,
        ccAllNotesOff = 123
    };

    explicit Synth (Params& params);
    ~Synth() override;

    void prepareToPlay (double newSampleRate, int samplesPerBlock, int numOutputChannels);

    // As the framework's: stops every voice and forgets the instrument's notes, but never
    // calls into the instrument while holding the voice lock.
    void setCurrentPlaybackSampleRate (double newRate) override;

    // As the framework's, and the notes held by our instrument are forgotten too.
    void turnOffAllVoices (bool allowTailOff) override;

    // The tracking modes live in our instrument; these hide the framework's setters, which
    // would set them in the base instrument that no longer tracks notes.
    void setPressureTrackingMode (TrackingMode modeToUse) { noteStore.setPressureTrackingMode (modeToUse); }
    void setPitchbendTrackingMode (TrackingMode modeToUse) { noteStore.setPitchbendTrackingMode (modeToUse); }
    void setTimbreTrackingMode (TrackingMode modeToUse) { noteStore.setTimbreTrackingMode (modeToUse); }

    // Start of a processor block: applies a requested voice count and clears the claims.
    void beginBlock();

    // Panic: stops every voice without tail and forgets all note, pedal and mono state.
    void killAllVoicesAndReset();

    // Hands each source's pending live edit to the voices whose matching source plays.
    void checkVoiceWFDeltas() noexcept;

    // Host tempo. Changes of 0.01 BPM or less, and tempi that are not positive and finite,
    // are ignored.
    void updateBpm (float newBpm) noexcept;

    // Asks for the voice count of choice index `choiceIndex` (1, 2, 4, 6, 8, 12, 16). Any
    // thread; the audio thread applies it at its next block start: a lower count fades out
    // the voices above it, a change between mono and poly every voice, and the same count
    // changes nothing.
    void requestVoiceCount (int choiceIndex) noexcept;

    void handleMidiEvent (const juce::MidiMessage& message) override;
    void handleController (int midiChannel, int controllerNumber, int controllerValue) override;

    // Called through each voice's activity hook when it starts (true) and when it ends.
    void onVoiceActivity (int voiceIndex, bool active);

    void monoNoteOn (int note, int velocity, int channel);
    void monoNoteOff (int note, int channel);
    void monoSustainUpCleanup (int channel);
    void monoClearAll();
    // Forgets the mono note stack and its keys without touching the voices.
    void forgetMonoNotes();
    // Sends the withheld note-offs of keys no longer down, each on its note's own channel.
    void polySustainUpCleanup (int channel);

    // The note's own share of its pitch bend in semitones: the member-channel bend times the
    // zone's per-note range. The master wheel is not included: it reaches every voice as the
    // sources' master bend.
    float perNoteBendSemitones (const juce::MPENote& note) const noexcept;

    juce::MPESynthesiserVoice* findVoiceToStealWithinCap (juce::MPENote note, int cap) const;

    VoiceModule* getVoiceModule (int index) const noexcept;
    FixedMpeInstrument& getInstrument() noexcept { return noteStore; }

    //==============================================================================
    // Largest master bend and per-note bend, in semitones, that any MIDI input can produce;
    // keeps the pitch finite whatever arrives.
    static constexpr float maxBendSemitones = 96.0f;

    Params& params;
    // One per parameter that takes a list of callbacks; each takes ours off again.
    std::vector<std::function<void()>> parameterRemovers;
    std::vector<VoiceModule*> voiceModules; // not owned: the framework base deletes the voices
    // The working arrays every source of every voice shares (they render one after another).
    std::unique_ptr<SourceModule::Scratch> sourceScratch = std::make_unique<SourceModule::Scratch>();
    // The rotation tables the sources made last, which voices that step alike copy.
    std::unique_ptr<PhaseTableMemo> phaseTables = std::make_unique<PhaseTableMemo>();

    int voiceCap = 8;
    int latestVoice = -1;
    std::vector<int> activeVoiceOrder; // oldest activity first

    // Poly key states, one bit per MIDI channel (bit c - 1 for channel c), so that a
    // withheld note-off is sent on the channel its note came from.
    std::array<std::uint16_t, numNotes> noteHeld {};
    std::array<std::uint16_t, numNotes> noteSustained {};
    bool sustainDown = false;

    std::vector<std::uint8_t> monoNoteStack; // newest last, each note at most once
    std::array<std::uint8_t, numNotes> monoVelocity {};
    std::array<bool, numNotes> monoHeld {};
    std::array<std::uint8_t, numNotes> monoChannel {};
    int monoCurrentNote = -1;

    float bpm = 120.0f;
    // Start of the next glide, written by every trigger of any voice.
    int lastTriggeredNote = 60;

    // Controller registers by MIDI channel 1..16 (index 0 unused).
    std::array<int, numChannels + 1> rpnMsb {};
    std::array<int, numChannels + 1> rpnLsb {};
    std::array<int, numChannels + 1> dataEntryMsb {};
    std::array<int, numChannels + 1> dataEntryLsb {};
    // Data entry goes to a non-registered parameter, not to the bend range.
    std::array<bool, numChannels + 1> nrpnSelected {};

    float lastModWheel = 0.0f;
    float lastBend = 0.0f;
    float bendRange = 2.0f;
    float lastPressure = 0.0f;
    double sampleRate = 44100.0;

    MasterChain masterChain;

protected:
    void noteAdded (juce::MPENote newNote) override;
    void noteReleased (juce::MPENote finishedNote) override;
    juce::MPESynthesiserVoice* findFreeVoice (juce::MPENote note, bool stealIfNoneAvailable) const override;
    juce::MPESynthesiserVoice* findVoiceToSteal (juce::MPENote note) const override;

private:
    // Connects every parameter the engine follows to the synthesiser, its voices and the
    // master chain, once, before the voices exist: the callbacks look the voices up when
    // they run.
    void registerParameterCallbacks();
    void registerGlobalCallbacks();
    void registerSourceCallbacks (int sourceIndex);
    void registerFilterCallbacks (int filterIndex);
    void registerModulatorCallbacks (int modulatorIndex);
    // Installs fn as the parameter's callback: added to its list (the remover is kept) or,
    // for a single-callback parameter, assigned (and set back to a no-op when we go).
    template <typename Parameter, typename Fn>
    void follow (const ParameterSlot<Parameter>& field, Fn&& fn);
    // Runs fn (source, voice) on source `sourceIndex` of every voice.
    template <typename Fn>
    void forEachSource (int sourceIndex, Fn&& fn);
    void takeBackParameterCallbacks();

    void applyVoiceCount (int choiceIndex);
    // Mono note-off steps once the released note has left the stack: return to the newest
    // key still down, or release voice 0 when none is.
    void monoFollowStack();
    // All Notes Off / Reset All Controllers in mono mode: release voice 0, forget the keys.
    void monoReleaseAll();
    void stopAllVoicesWithoutTail();
    void clearPolyKeys() noexcept;
    void setMasterBend (float semitones);
    bool isExpressionChannel (int channel) const noexcept;

    // Set the single callbacks we assigned back to ones that do nothing.
    std::vector<std::function<void()>> singleCallbackResets;

    mutable std::array<bool, numVoices> claimedThisBlock {};
    std::atomic<int> pendingVoiceCount { -1 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Synth)
};
