#pragma once

#include "params/ModulationTypes.h"
#include "params/WaveTables.h"
#include "processor/Fft512.h"
#include "processor/PhaseTableMemo.h"
#include "dsp/WaveShaping.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>
#include <juce_dsp/juce_dsp.h>

#include "processor/RelaxedValue.h"
#include "processor/SourceSettings.h"
#include "processor/SlewSmoother.h"

#include <array>
#include <atomic>
#include <complex>
#include <limits>
#include <memory>
#include <utility>

class SourceParams;

// One oscillator of a voice: a complex wave on a periodic grid of 512 points that evolves by
// split-step Fourier steps under its source's potential field and is shaped, step by step,
// into the 512-sample wavetable the voice plays.
//
// A simulation step is cut into ticks (SourceModule::Tick) so that its cost spreads over the
// audio stream: the split step and damping, the collapse of a copy of the wave, the value
// mapping and shaping of one or two planes, the band-limited table build with the publication
// of the newest voice's state, and automatic re-initialisation and live edits.
//
// Everything here runs on the audio thread after construction: nothing allocates or waits.
//
// Its state falls in three groups by writer: the settings of its base, relaxed values that
// parameter callbacks write on whatever thread sets a parameter; the state of the audio
// thread below; and the hand-off to the editor, which goes through the source's SourceParams
// (publications, the newest voice's shaping values and level). The setting operations the
// callbacks call after writing a setting (calcFreq,
// calcDt, setSimRateHz, ...) only mark the derived values as due; the audio thread derives
// them at its next note-on, control update or rendered chunk. So pitch, tick spacing,
// damping, envelope rates and the stereo table copy are only ever computed on the audio
// thread.
class SourceModule : public SourceSettings
{
public:
    static constexpr int gridSize = Utilities::gridSize;
    static constexpr int ticksPerStep = 20;
    // The ticks of one step, in the order they run.
    enum Tick : int
    {
        firstPotentialHalfTick = 0, // derives the step's rotations, then the first half step
        forwardTransformTick,
        kineticTick, // with the inverse transform's 1/512
        inverseTransformTick,
        edgesTick,
        secondPotentialHalfTick,
        dampingTick,
        collapseTick, // of a copy of the wave
        // Maps the wave into the values of the next table. From the tick after it the step
        // works on those values only, so rewriting the wave in place (the voice's coupling)
        // after it changes the next step and never a table half built.
        valueMappingTick,
        frequencyModulationTick,
        smoothingTick,
        preGainAndAmpModeTick,
        peakWidthTick,
        stepsTick,
        warpTick,
        stretchTick,
        postGainTick,
        edgeFadeTick,
        tableBuildTick, // and the publication of the newest voice's state
        reinitAndEditTick
    };
    static_assert (reinitAndEditTick + 1 == ticksPerStep, "every tick of the step is named");
    using Plane = std::array<float, gridSize>;
    using TablesPointer = std::shared_ptr<const Utilities::WFTables>;
    using EditPointer = std::shared_ptr<const Utilities::LiveEdit>;
    using FieldPointer = std::shared_ptr<const Utilities::FieldValues>;

    SourceModule (SourceParams& sourceParams, int sourceIndex);

    // Working arrays that hold nothing from one tick to the next. The sources of one
    // synthesiser render one after another on its audio thread, so they can share one set:
    // sixteen voices then keep far fewer arrays in the caches. A source has its own set until
    // it is given a shared one.
    struct Scratch
    {
        // Pairs of planes, the imaginary part right after the real part, as the transforms
        // take them fastest.
        alignas (64) std::array<float, 2 * gridSize> planes {};
        alignas (64) std::array<float, 2 * gridSize> spectrum {};
        alignas (64) std::array<float, gridSize> prob {};
    };
    // Never while the source renders; the set must outlive the source's use of it.
    void shareScratch (Scratch& shared) noexcept { scratch = &shared; }
    // The same for the memo of rotation tables; without one the source makes every table itself.
    void sharePhaseTables (PhaseTableMemo& shared) noexcept { phaseTables = &shared; }

    SourceModule (const SourceModule&) = delete;
    SourceModule& operator= (const SourceModule&) = delete;

    //==============================================================================
    // Simulation
    void runSimulationTick (int tick) noexcept;
    void runSimulationAll() noexcept;
    void initializeWF (bool force) noexcept;

    void beginSimulationBlock (float newPotentialDt, float newKineticDt) noexcept;
    void processPotentialStep (float* re, float* im) noexcept;
    // Also multiplies by `scale`, which must be a power of two.
    void applyKineticRotation (float* re, float* im, const float* kSquaredTable, float scale = 1.0f) noexcept;

    static int wrapIndex (int i, int n) noexcept;
    static float principalAngle (float x) noexcept;

    //==============================================================================
    // Collapse
    void collapsePosition (float* re, float* im, float* prob) noexcept;
    void collapseMomentum (float* re, float* im, float* prob) noexcept;
    static void applyPeakMatchGain (float* newRe, float* newIm, const float* oldRe, const float* oldIm) noexcept;
    float estimateLocalSigmaFromProbPeak (int peak, float* prob) const noexcept;
    static float estimateLocalVelocityFromPhase (const float* re, const float* im, const float* prob, int centre, int n,
                                                 int radius) noexcept;
    static float computeGaussianL2UnitGain (int centre, float sigma, int count) noexcept;
    static int wrapDist (int a, int b) noexcept;
    // The widths a collapse gives its packet, in grid points.
    static constexpr float sigmaMin = 2.0f;
    static constexpr float sigmaMax = 512.0f;

    //==============================================================================
    // Table build
    static void copyMinusDC (const float* src, float* dst) noexcept;
    // Harmonics that fit below half the sample rate at a pitch, 1..256. A pitch that is not a
    // positive finite number keeps every harmonic.
    static int harmonicLimitFor (double sampleRate, double frequencyHz) noexcept;
    // Stores a harmonic limit computed at the current sample rate.
    void storeBandLimit (int harmonics) noexcept;

    // Hands a live edit, taken from the source's SourceParams, to this source; the last tick
    // of the current step applies it. An edit of kind 0 cancels nothing and applies nothing.
    void queueLiveEdit (EditPointer edit) noexcept;

    //==============================================================================
    // Playback (audio thread)

    // Stores the rate and derives everything that depends on it: pitch, tick spacing,
    // envelope rates, auto-reinit increment and slew steps. Audio stopped, any thread.
    void prepareToPlay (double newSampleRate) noexcept;
    // Audio thread only, as renderDSPBlock.
    void noteOn (int note) noexcept;
    void noteOff (bool allowTailOff) noexcept;

    // Control update of every destination of the source's table (sourceDestinations in
    // params/ModulationTypes.h), each under this source's own number. `modulate
    // (destination, base)` returns the modulated value, so the caller decides which routes
    // snapshot it evaluates. Does nothing unless the source plays or `force` is set; a row
    // without its case in destinationBase is left out.
    template <typename Modulate>
    void applyMods (Modulate&& modulate, bool force)
    {
        if (! playing && ! force)
            return;
        applyPendingSettings();
        for (int slot = 0; slot < numSourceDestinations; ++slot)
        {
            const auto d = sourceDestinations[(size_t) slot].destination;
            const float base = destinationBase (d);
            if (base != noDestinationBase)
                applyDestinationAt (slot, modulate (sourceDestination (sourceIndex, d), base));
        }
    }

    // What a destination's routes add to: its parameter's value on 0..1, from the settings
    // the binding writes (SourceSettings). k is one of source I's destinations, for this
    // source; noDestinationBase when the engine has no case for k.
    float destinationBase (int k) const noexcept;
    static constexpr float noDestinationBase = -1.0f;
    // Takes a modulated value (0..1) of destination k (source I's number) into effect: it
    // becomes the row's modulated input (modIn) and its case derives the engine value
    // (gainValue, pitchSemis and the others below) when it moved by more than 1e-4; Reverse
    // turns the direction when it leaves its dead band. A non-finite value, a k that is none
    // of a source's destinations and a row without its case here change nothing. The tests
    // read both through SourceModuleProbe.
    void applyDestination (int k, float v) noexcept;

    // Adds numSamples samples into the four channels of the send block (0/1 feed filter A,
    // 2/3 filter B), starting at sample 0 of the block. Audio thread only.
    void renderDSPBlock (juce::dsp::AudioBlock<float>& sendBlock, int numSamples) noexcept;

    // Setting operations, safe from any thread: each marks its derived values as due.
    void calcFreq() noexcept { markPending (pendingFreq); }
    void setSimRateHz (float rateHz) noexcept;
    void calcDt() noexcept { markPending (pendingDt); }
    void calcStereoPlayback() noexcept { markPending (pendingStereo); }
    void calcIsPolarValues() noexcept { markPending (pendingPolar); }
    void setAmpADSRValues() noexcept { markPending (pendingAmpEnv); }
    void calcAutoReinitRate() noexcept { markPending (pendingAutoReinit); }
    // Damping factor per step from the time step and the damping setting.
    void calcWaveDamp() noexcept { markPending (pendingDamp); }
    void restartAutoReinit() noexcept { autoReinitPhase = 0.0; }

    //==============================================================================
    // The voice's and the synthesiser's side (audio thread).

    // The next note-on starts from the initial wave (no voice was the newest), not from
    // the newest voice's wave.
    void setStartFromInitial (bool fromInitial) noexcept { startFromInitial = fromInitial; }
    // The source belongs to the newest sounding voice and publishes its state.
    void setLatest (bool latest) noexcept { isLatest = latest; }
    // Pitch inputs in semitones: the note (moved by a glide), the note's own bend and the
    // master bend; the pitch follows at the next derivation.
    void setNoteNumber (float note) noexcept
    {
        noteNumber = note;
        calcFreq();
    }
    void setNoteBend (float semitones) noexcept
    {
        noteBend = semitones;
        calcFreq();
    }
    float getNoteBend() const noexcept { return noteBend; }
    void setMasterBend (float semitones) noexcept
    {
        masterBend = semitones;
        calcFreq();
    }
    // Host tempo for Link Speed and the synced re-initialisation.
    void setBpm (float newBpm) noexcept
    {
        bpm = newBpm;
        calcAutoReinitRate();
        calcDt();
    }

    bool isEnabled() const noexcept { return enabled; }
    bool isPlaying() const noexcept { return playing; }
    float getSampleRate() const noexcept { return sampleRate; }
    // The simulation's signed time step, as last derived.
    float getTimeStep() const noexcept { return dt; }
    // The tick the next simulation tick runs (0..19).
    int getTickIndex() const noexcept { return tickIndex; }
    juce::ADSR::Parameters getAmpEnvelope() const noexcept { return ampParams.gather(); }

    // The voice's coupling of its two sources ("Beam" and "Cross"), which rewrites both
    // waves in place between two ticks.
    enum BeamKind : std::uint8_t
    {
        BeamIdentity = 0,
        BeamQuarterPositive,
        BeamQuarterNegative,
        BeamGeneral
    };
    // Rotates the pair (a, b) by the angle whose cosine and sine are c and s.
    static void beamCouple (SourceModule& a, SourceModule& b, BeamKind kind, float c, float s) noexcept;
    // Densities and phase factors of one half of the grid for the Cross step.
    static constexpr int crossHalf = gridSize / 2;
    struct CrossScratch
    {
        std::array<float, crossHalf> rhoA {}, rhoB {}, cosines {}, sines {};
    };
    // Turns each wave's phase by its phase times the other's density (both densities taken
    // before either turns); a phase whose flag is clear is left out.
    static void crossCouple (SourceModule& a, SourceModule& b, float phaseA, float phaseB, bool activeA, bool activeB,
                             CrossScratch& scratch) noexcept;

    // Derives whatever a setting operation marked as due: on the audio thread, which runs it
    // first at every note-on, control update and rendered chunk, or while audio is stopped.
    void applyPendingSettings() noexcept;

    // Simulation rate of a rate choice (H, M, L) and its time-step scale.
    static float simRateForChoice (int choice) noexcept;
    static float dtScaleForChoice (int choice) noexcept;

private:
    friend class SourceModuleProbe;

    // applyDestination for the row `slot` of sourceDestinations.
    void applyDestinationAt (int slot, float v) noexcept;

    //==============================================================================
    // State of the audio thread. Only this source's own calls change it (the voice and the
    // synthesiser go through the operations above); the numeric tests set and read the
    // simulation's stages through a probe of their own (tests/support/SourceModuleProbe.h).

    // State flags
    bool isLatest = false;
    bool playing = false;
    bool startFromInitial = false;

    // Pitch inputs
    float sampleRate = 0.0f;
    float bpm = 120.0f;
    float noteNumber = 60.0f;
    float masterBend = 0.0f;
    float noteBend = 0.0f;

    // Simulation scheduling
    float dt = 0.05f;
    int tickIndex = 0;
    int samplesPerTick = 10;
    int tickCountdown = 10;

    // Links to the source's shared state
    // (A live edit is not read from the source's block: the synthesiser takes it there once
    // and hands it to the sounding sources, see queueLiveEdit.)
    SourceParams* sourceParams;

    // Playback state the table build reads and writes
    int sourceIndex;
    float readPos = 512.0f;
    float phaseInc = 0.0f;
    float frequency = 0.0f;
    int bandLimitHarmonics = -1;
    float bandLimitSampleRate = -1.0f;
    float lastBandLimitFreq = -1.0f;
    bool newTableReady = false;
    bool unipolarValues = true;
    bool stereoPlayback = false;
    float dampFactor = 1.0f;
    // Kept in double precision: a float clock drifts by several milliseconds over a 20 s period.
    double autoReinitPhase = 0.0;
    double autoReinitInc = 0.0;
    bool autoReinitDue = false;
    bool retriggerPending = false;
    float level = 0.0f;
    juce::ADSR ampEnv;
    std::array<Plane, 4> tableStore {};
    float* frontLeft = tableStore[0].data();
    float* frontRight = tableStore[2].data();
    float* backLeft = tableStore[1].data();
    float* backRight = tableStore[3].data();

    // Modulated values: the last modulated input of each row of sourceDestinations (-1 before
    // the first update) and the engine value derived from it. A new destination's value goes
    // here (or with the simulation's below), with its accessor in
    // tests/support/SourceModuleProbe.h for the test of its case.
    std::array<float, numSourceDestinations> modIn;
    float gainValue = 1.0f;
    float panValue = 0.5f;
    float pitchSemis = 0.0f;
    float speedValue = 0.1f;
    int dtSign = 1;
    float autoTimeValue = 0.5f;
    Utilities::SlewSmoother gainSlew, panSlew, sendASlew, sendBSlew;

    // Modulated values read by the simulation
    float kineticValue = 1.0f;
    float potentialValue = 1.0f;
    float preGainValue = 1.0f;
    float fmDepthValue = 0.0f;
    float fmRatioValue = 1.0f;
    float stretchValue = 0.5f;
    float warpValue = 0.0f;
    int stepsValue = 25;
    float widthValue = 1.0f;
    float smoothValue = 0.0f;

    //==============================================================================
    // Wave function and split-step state
    // (Each imaginary plane follows its real plane directly, which the transforms take fastest.)
    alignas (64) Plane psiRe {};
    alignas (64) Plane psiIm {};
    // The wave's spectrum from the transform of tick 1 to the inverse of tick 3.
    alignas (64) Plane spectrumRe {};
    alignas (64) Plane spectrumIm {};
    alignas (64) Plane kSquared {};
    Fft512 simFft;
    float kineticDt = 0.0f;
    float potentialDt = 0.0f;
    bool kineticZero = false;
    bool kineticDtChanged = false;
    bool potentialDtChanged = false;
    alignas (64) Plane kinCos {};
    alignas (64) Plane kinSin {};
    float cachedKineticAngle = std::numeric_limits<float>::quiet_NaN();
    alignas (64) Plane potCos {};
    alignas (64) Plane potSin {};
    float cachedPotentialDt = std::numeric_limits<float>::quiet_NaN();
    FieldPointer cachedField;
    int editKind = 0;
    // The edit whose kind editKind holds; applied and released by the last tick of the step.
    EditPointer pendingEdit;
    const int mirrorWidth = 20;
    const int scrollFadeWidth = 20;
    juce::Random random;

    // Shaping
    alignas (64) Plane shapedLeft {};
    alignas (64) Plane shapedRight {};
    Fft512 tableFft;
    const float compressRatio = 4.0f;
    Utilities::ResampleMap fmMap, warpMap, stretchMap;
    Utilities::EdgeFadeWeights edgeFadeWeights;

    // Collapse
    alignas (64) Plane collapseRe {};
    alignas (64) Plane collapseIm {};
    bool collapseActive = false;

    std::unique_ptr<Scratch> ownScratch = std::make_unique<Scratch>();
    Scratch* scratch = ownScratch.get();
    PhaseTableMemo* phaseTables = nullptr;

    enum PendingSetting : unsigned
    {
        pendingFreq = 1u << 0,
        pendingSimRate = 1u << 1,
        pendingDt = 1u << 2,
        pendingStereo = 1u << 3,
        pendingPolar = 1u << 4,
        pendingAmpEnv = 1u << 5,
        pendingAutoReinit = 1u << 6,
        pendingDamp = 1u << 7
    };
    void markPending (unsigned bits) noexcept { pendingSettings.fetch_or (bits, std::memory_order_release); }

    void updateFreq() noexcept;
    void updateSimRate() noexcept;
    void updateDt() noexcept;
    void updateStereoPlayback() noexcept;
    void updateAutoReinitRate() noexcept;
    void updateWaveDamp() noexcept;

    float validBpm() noexcept;
    void wrapAndSwap (float& readPosition) noexcept;

    // The per-sample loop, one specialisation per combination of the switches it would
    // otherwise test every sample.
    template <bool parallel, bool stereo, bool autoClock, bool latest>
    void renderSamples (float* const* channels, int start, int n, float& readPosition, float targetA,
                        float targetB) noexcept;
    using RenderFunction = void (SourceModule::*) (float* const*, int, int, float&, float, float) noexcept;
    template <std::size_t... I>
    static constexpr std::array<RenderFunction, sizeof...(I)> makeRenderTable (std::index_sequence<I...>) noexcept;

    std::atomic<unsigned> pendingSettings { 0 };
    float appliedBpm = 120.0f;
    std::atomic<float> simRateHz { 4500.0f };

    void applyEdges() noexcept;
    void applyDamping() noexcept;
    void applyReinitAndEdit() noexcept;
    void applyLiveEdit (const Utilities::WFTables& payload, int kind) noexcept;
    void runCollapse() noexcept;
    void mapValues() noexcept;
    void buildTables() noexcept;
    void renderTable (const float* plane, float* table, int harmonics) noexcept;
    // Band-limits both planes into the back tables at once.
    void renderTablePair (int harmonics) noexcept;
    // Keeps harmonics 0..harmonics of the scratch pair of planes, in place.
    void limitHarmonics (int harmonics) noexcept;
    // Band-limits one plane into a table without its mean, through transforms of half the size.
    void limitHarmonicsOfOnePlane (const float* plane, float* table, int harmonics) noexcept;
    void publish (const float* shaped) noexcept;

    // Re-reads the played plane(s) through a resampling map.
    void resamplePlanes (const Utilities::ResampleMap& map) noexcept;

    template <typename Stage>
    void forEachPlane (Stage&& stage) noexcept
    {
        stage (shapedLeft.data());
        if (stereoPlayback)
            stage (shapedRight.data());
    }
};
