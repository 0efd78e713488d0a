#pragma once

#include "params/WaveTables.h"
#include "processor/Fft512.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <complex>
#include <limits>
#include <memory>

class SourceParams;

// One oscillator of a voice: a complex wave on a periodic grid of 512 points that evolves by
// split-step Fourier steps under its source's potential field and is shaped, step by step,
// into the 512-sample wavetable the voice plays.
//
// A simulation step is cut into 20 ticks so that its cost spreads over the audio stream:
//   0-6  potential half step, transform, kinetic step, inverse transform, edges, potential
//        half step, damping
//   7    collapse of a copy of the wave
//   8-17 value mapping and shaping of one or two planes
//   18   band-limited table build and publication of the newest voice's state
//   19   automatic re-initialisation and live edits
//
// Everything here runs on the audio thread after construction: nothing allocates or waits.
//
// The settings below are plain fields written by parameter callbacks and the modulation
// update; they are grouped as the playing source (read-out, pitch, tick scheduling, envelope,
// modulation) groups its own members, which join these groups.
class SourceModule
{
public:
    static constexpr int gridSize = Utilities::gridSize;
    static constexpr int ticksPerStep = 20;
    using Plane = std::array<float, gridSize>;
    using TablesPointer = std::shared_ptr<const Utilities::WFTables>;
    using EditPointer = std::shared_ptr<const Utilities::LiveEdit>;
    using FieldPointer = std::shared_ptr<const Utilities::FieldValues>;

    SourceModule (SourceParams& sourceParams, int sourceIndex);

    SourceModule (const SourceModule&) = delete;
    SourceModule& operator= (const SourceModule&) = delete;

    //==============================================================================
    // Simulation
    void runSimulationTick (int tick) noexcept;
    void runSimulationAll() noexcept;
    void initializeWF (bool force) noexcept;

    void beginSimulationBlock (float newPotentialDt, float newKineticDt) noexcept;
    void processPotentialStep (float* re, float* im) noexcept;
    void applyKineticRotation (float* re, float* im, const float* kSquaredTable) noexcept;

    static int wrapIndex (int i, int n) noexcept;
    static float principalAngle (float x) noexcept;

    //==============================================================================
    // Collapse
    void collapsePosition (float* re, float* im, float* prob) noexcept;
    void collapseMomentum (float* re, float* im, float* prob) noexcept;
    static void applyPeakMatchGain (float* newRe, float* newIm, const float* oldRe, const float* oldIm) noexcept;
    float estimateLocalSigmaFromProbPeak (int peak, float* prob) const noexcept;
    static float estimateLocalVelocityFromPhase (const float* re, const float* im, const float* prob,
                                                 int centre, int n, int radius) noexcept;
    static float computeGaussianL2UnitGain (int centre, float sigma, int count) noexcept;
    static int wrapDist (int a, int b) noexcept;

    //==============================================================================
    // Table build
    static void copyMinusDC (const float* src, float* dst) noexcept;
    // Harmonics that fit below half the sample rate at a pitch, 1..256. A pitch that is not a
    // positive finite number keeps every harmonic.
    static int harmonicLimitFor (double sampleRate, double frequencyHz) noexcept;
    // Stores a harmonic limit computed at the current sample rate.
    void storeBandLimit (int harmonics) noexcept;

    // Damping factor per step from the time step and the damping setting.
    void calcWaveDamp() noexcept;

    // Hands a live edit, taken from the source's SourceParams, to this source; the last tick
    // of the current step applies it. An edit of kind 0 cancels nothing and applies nothing.
    void queueLiveEdit (EditPointer edit) noexcept;

    //==============================================================================
    // State flags
    bool isLatest = false;
    bool startFromInitial = false;

    // Pitch inputs
    float sampleRate = 0.0f;

    // Parameter copies read by the simulation
    int valueMode = 0;
    int combinedMode = 0;
    int collapseMode = 0;
    int collapseShape = 0;
    bool bandlimit = true;
    bool absValues = false;
    bool useImaginary = false;
    float dt = 0.05f;
    int ampMode = 1;
    float compressThresholdDb = 0.0f;
    float compressMakeup = 1.0f;
    float postGain = 1.0f;
    float waveDamp = 0.0f;
    int edgeMode = 0;
    bool dirtyEdges = false;
    bool flipEdges = false;
    int edgeFade = 0;
    bool legatoReinit = true;

    // Links to the source's shared state
    // (A live edit is not read from the source's block: the synthesiser takes it there once
    // and hands it to the sounding sources, see queueLiveEdit.)
    SourceParams* sourceParams;
    std::atomic<TablesPointer>* initialWaveRef;
    std::atomic<TablesPointer>* latestStateRef;
    std::atomic<FieldPointer>* potentialFieldRef;

    // Playback state the table build reads and writes
    int sourceIndex;
    float frequency = 0.0f;
    int bandLimitHarmonics = -1;
    float bandLimitSampleRate = -1.0f;
    float lastBandLimitFreq = -1.0f;
    bool newTableReady = false;
    bool unipolarValues = true;
    bool stereoPlayback = false;
    float dampFactor = 1.0f;
    bool autoReinitDue = false;
    std::array<Plane, 4> tableStore {};
    float* frontLeft = tableStore[0].data();
    float* frontRight = tableStore[2].data();
    float* backLeft = tableStore[1].data();
    float* backRight = tableStore[3].data();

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
    alignas (64) Plane psiRe {};
    alignas (64) Plane psiIm {};
    alignas (64) Plane kSquared {};
    Fft512 simFft;
    alignas (64) std::array<std::complex<float>, gridSize> simFftIn {};
    alignas (64) std::array<std::complex<float>, gridSize> simFftOut {};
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
    alignas (64) Plane probScratch {};
    alignas (64) Plane peakAbs {};
    std::array<int, gridSize + 1> valleyList {};
    Fft512 tableFft;
    alignas (64) std::array<std::complex<float>, gridSize> tableFftIn {};
    alignas (64) std::array<std::complex<float>, gridSize> tableFftOut {};
    const float compressRatio = 4.0f;

    // Collapse
    alignas (64) Plane collapseRe {};
    alignas (64) Plane collapseIm {};
    bool collapseActive = false;
    const float sigmaMin = 2.0f;
    const float sigmaMax = 512.0f;

private:
    void transform (float* re, float* im, bool inverse) noexcept;
    void applyEdges() noexcept;
    void applyDamping() noexcept;
    void applyReinitAndEdit() noexcept;
    void applyLiveEdit (const Utilities::WFTables& payload, int kind) noexcept;
    void runCollapse() noexcept;
    void mapValues() noexcept;
    void buildTables() noexcept;
    void renderTable (const float* plane, float* table, int harmonics) noexcept;
    void publish (const float* shaped) noexcept;

    template <typename Stage>
    void forEachPlane (Stage&& stage) noexcept
    {
        stage (shapedLeft.data());
        if (stereoPlayback)
            stage (shapedRight.data());
    }
};
