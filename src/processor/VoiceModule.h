#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include "processor/FilterModule.h"
#include "processor/ModulationModule.h"
#include "processor/SourceModule.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>

class Params;
struct SynthParams;
class ModulatorParams;
class Synth;

// One voice of the MPE synthesiser: sources I and II, their coupling (Off, Beam, Cross),
// filters A and B in parallel or series, the modulation sources and a voice envelope that
// gates the whole voice.
//
// Everything runs on the audio thread except the parameter-backed settings (`zavrinMode`
// .. `glideTime`), which callbacks write from any thread, and setAmpADSRValues, which only
// marks the voice envelope for an update on the audio thread.
class VoiceModule : public juce::MPESynthesiserVoice
{
public:
    // `lastTriggeredNote` is the synthesiser's note of the most recent trigger of any voice:
    // every trigger writes it and the next glide starts from it.
    VoiceModule (Params& params, int& lastTriggeredNote);
    ~VoiceModule() override;

    //==============================================================================
    // Framework hooks
    void noteStarted() override;
    void noteStopped (bool allowTailOff) override;
    void notePressureChanged() override {}
    void notePitchbendChanged() override {}
    void noteTimbreChanged() override;
    void noteKeyStateChanged() override {}
    void renderNextBlock (juce::AudioBuffer<float>& outputBuffer, int startSample, int numSamples) override;
    using juce::MPESynthesiserVoice::renderNextBlock;

    //==============================================================================
    // Called by the synthesiser (audio thread unless stated)

    // Sizes the scratch buffers for blocks of up to blockSize samples; larger blocks are
    // rendered in pieces of that size. Audio stopped.
    void prepareToPlay (double sampleRate, int blockSize, int numChannels);

    // Starts or retriggers the voice's sources, modulation, filters and envelope. The
    // synthesiser's mono mode calls it directly for legato notes (fromInitial false).
    void triggerNote (int note, int velocity, bool fromInitial);

    // Replaces the voice's current MPE note, so that a legato note keeps it active.
    void setCurrentMpeNote (const juce::MPENote& note);

    // The voice is (or is no longer) the newest sounding voice.
    void setLatest (bool latest) noexcept;

    // Any thread: recomputes the voice envelope (shortest attack, longest release of the
    // enabled sources) at the next audio-thread use.
    void setAmpADSRValues() noexcept;

    // Control update from the compiled routes; `force` also updates silent sources.
    void applyMods (bool force);

    // The modules' part of a control update: each takes the modulated values of its own
    // destinations from `modulate (destination, base)`, so that every destination of the
    // matrix is asked for once (filters while enabled, sources while they play or `force`
    // is set). A voice-wide destination is read here, by the module that applies it.
    template <typename Modulate>
    void applyModsWith (Modulate&& modulate, bool force)
    {
        modulation.lfos[0].applyMods (modulate);
        sourceI.applyMods (modulate, force);
        filterA.applyMods (modulate);
        modulation.lfos[1].applyMods (modulate);
        sourceII.applyMods (modulate, force);
        filterB.applyMods (modulate);

        applyCouplingInputs (modulate (destZavrinAngle, zavrinAngle.load (std::memory_order_relaxed)),
                             modulate (destZavrinAB, zavrinAB.load (std::memory_order_relaxed)),
                             modulate (destZavrinBA, zavrinBA.load (std::memory_order_relaxed)));
    }

    // Renders numSamples samples (at most the prepared block size) into the voice chunk.
    void renderDSPBlock (juce::dsp::AudioBlock<float>& voiceBlock, int numSamples);

    // Applies the coupling once; only when both sources play.
    void zavrinSources() noexcept;

    // Takes the modulated coupling inputs (destZavrinAngle, destZavrinAB, destZavrinBA, each 0..1) into effect and
    // refreshes the Cross coefficients when a strength or a source's time step moved.
    void applyCouplingInputs (float angle, float ab, float ba) noexcept;

    // A voice taken away while it sounds (stolen, or above a lowered voice count) fades
    // out over fadeSeconds instead of stopping in one sample, then stops. A note started
    // on it meanwhile (a steal) begins as the fade ends.
    void fadeOut() noexcept;
    bool isFadingOut() const noexcept { return fadeRemaining > 0; }

    bool isReleasing() const noexcept { return releasing; }
    bool isSounding() const noexcept { return sounding; }

    //==============================================================================
    static constexpr int controlInterval = 100;
    static constexpr double fadeSeconds = 0.004;

    using BeamKind = SourceModule::BeamKind;
    using enum SourceModule::BeamKind;

    SynthParams* synthParams;
    SourceModule sourceI;
    SourceModule sourceII;
    ModulationModule modulation;

    // Parameter-backed settings, written by parameter callbacks on any thread.
    std::atomic<int> zavrinMode { Constants::zavrinOff };
    std::atomic<bool> zavrinContinuous { false };
    std::atomic<float> zavrinAngle { 0.7f }; // 0..1
    std::atomic<float> zavrinAB { 0.3f };    // 0..1
    std::atomic<float> zavrinBA { 0.3f };    // 0..1
    FilterModule filterA { 0 };
    FilterModule filterB { 1 };
    std::atomic<int> filterRoute { Constants::routeParallel };
    std::atomic<float> glideTime { 0.0f }; // seconds

    // Set by the synthesiser right after construction.
    int voiceIndex = -1;
    std::function<void (int, bool)> onVoiceActivity;
    // The owning synthesiser, which splits a note's bend into the master part (already in
    // the sources' master bend) and the note's own part.
    const Synth* synth = nullptr;

    // Coupling state (audio thread)
    float beamCos = 1.0f;
    float beamSin = 0.0f;
    std::uint8_t beamKind = BeamIdentity;
    float crossPhaseI = 0.0f;
    float crossPhaseII = 0.0f;
    bool crossActiveI = false;
    bool crossActiveII = false;
    std::array<float, 4> crossInputs;
    float angleIn = -1.0f;
    float abIn = -1.0f;
    float baIn = -1.0f;
    float strengthAB = 0.3f;
    float strengthBA = 0.3f;

    std::array<float, ModulationModule::NumSources> modValues {};

private:
    void applyVoiceEnvelopeSettings() noexcept;
    // Starts the framework's current note: sources, modulation, envelope.
    void startNote();
    // The fade is over: the note waiting for it starts, or the voice stops.
    void finishFade();
    // Ends the note without tail and reports the end, keeping the framework's note.
    void stopAtOnce();
    void reportEnd();
    static std::uint8_t classifyBeam (float c, float s) noexcept;

    ModulatorParams* modulatorParams;
    int& lastTriggeredNote;

    juce::AudioBuffer<float> mixBuffer;
    juce::AudioBuffer<float> sendBuffer;
    int preparedBlockSize = 0;

    juce::ADSR voiceEnv;
    std::atomic<bool> voiceEnvPending { false };

    int modCountdown = controlInterval;
    bool sounding = false;
    bool releasing = false;
    bool isLatest = false;
    bool inactiveReported = false;
    bool coupledThisCycle = false;

    int fadeLength = 176;  // samples, from fadeSeconds at the prepared rate
    int fadeRemaining = 0; // samples left of a fade under way
    float fadeGain = 1.0f;
    float fadeStep = 0.0f;
    bool startAfterFade = false;    // a stolen voice's new note waits for the fade
    bool releaseAfterStart = false; // and was released before it began

    float glideStartNote = 0.0f;
    float glideDistance = 0.0f;
    float glideProgress = 1.0f;
    float glideInc = 0.0f;

    SourceModule::CrossScratch crossScratch;

    JUCE_DECLARE_NON_COPYABLE (VoiceModule)
};
