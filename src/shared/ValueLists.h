#pragma once

#include <juce_core/juce_core.h>

#include <array>

// Lists whose positions are meanings: a choice index, a potential type number or a
// tempo-sync index reads straight into them, so their order never changes.
namespace Constants
{
extern const juce::StringArray ParticleModeValues;
extern const juce::StringArray PotentialModeValues;
extern const juce::StringArray PotentialSymbols;
extern const juce::StringArray SyncTimeValues;

// Display names of the modulation destinations, index = DestinationType value; the last
// entry, "None", is no destination.
extern const juce::StringArray DestinationTypeValues;

constexpr int NUM_SYNC_DIVISIONS = 23;
// Length of one cycle in beats (quarter notes), index for index with SyncTimeValues.
// Stored sessions index this table, so the odd entries (3n, 48n, 96n) stay as they are.
inline constexpr std::array<float, NUM_SYNC_DIVISIONS> SyncNoteDivisions {
    64.0f, 48.0f,       32.0f,  24.0f,       16.0f,   12.0f,        8.0f,    6.0f,
    4.0f,  3.0f,        2.0f,   1.5f,        1.0f,    2.0f / 3.0f,  0.5f,    1.0f / 3.0f,
    0.25f, 1.0f / 6.0f, 0.125f, 1.0f / 9.0f, 0.0625f, 1.0f / 12.0f, 0.03125f
};

// Beats per cycle for a sync index derived from any value; the index is clamped first.
inline float syncBeatsForIndex (int index)
{
    return SyncNoteDivisions[(size_t) juce::jlimit (0, NUM_SYNC_DIVISIONS - 1, index)];
}

// A sync division on the 0..1 scale on which the matrix moves it, and back: division i sits at
// i / NUM_SYNC_DIVISIONS, so the last one lies below 1. Stored routes and states rely on it.
inline float syncDivisionNorm (int division)
{
    return (float) division / (float) NUM_SYNC_DIVISIONS;
}

// The (unrounded) division a value on that scale stands for.
inline float syncDivisionOf (float norm)
{
    return (float) NUM_SYNC_DIVISIONS * norm;
}

// Cycles per second at a tempo for a sync index.
inline float syncFrequencyHz (double bpm, int index)
{
    return (float) (bpm / (60.0 * (double) syncBeatsForIndex (index)));
}

// Choice indices, named. Each enumeration counts in the order of its value list: a choice
// parameter's index, a stored potential type or a particle shape converts to it unchanged,
// so presets and saved states keep their meaning only while the orders stay as they are.
// Code compares these names, never bare numbers.

// Ways of folding a complex sample into one real value, in the order of the
// "combinedMode_" choice list (SourceParams::CombinedModeValues).
enum CombinedMode : int
{
    SumOfSquares = 0, // r² + i²
    Difference,       // r - i
    Ratio,            // r / i
    Power,            // rⁱ
    LogBase,          // logi r
    Modulo,           // r % i
    Mean,
    Angle,
    Max,
    HarmonicMean, // HM
    Softmax,
    NumCombinedModes
};

// SourceParams::ValueModeValues: a frame folds both parts into one value (CombinedMode),
// or plays one part alone (the imaginary part with "useImaginary_", both as a stereo pair
// with "stereoPlanes_").
enum ValueMode : int
{
    valueCombine = 0,
    valueSingle
};

// SourceParams::CollapseModeValues: the copy of the wave that the value mapping reads.
enum CollapseMode : int
{
    collapseOff = 0,
    collapsePosition,
    collapseMomentum
};

// SourceParams::FramerateModeValues ("H", "M", "L"): simulation rate and time-step scale.
enum SimulationRate : int
{
    rateHigh = 0,
    rateMid,
    rateLow
};

// SourceParams::AmpModeValues: how a shaped plane is brought into range.
enum AmpMode : int
{
    hardClip = 0,
    softClip,
    fold,
    normalize,
    compress
};

// SourceParams::EdgeModeValues: what happens where the periodic grid closes.
enum EdgeMode : int
{
    edgeWrap = 0,
    edgeMirror,
    edgeScroll
};

// SynthParams::FilterRouteModeValues ("P", "S").
enum FilterRoute : int
{
    routeParallel = 0,
    routeSeries
};

// SynthParams::ZavrinModeValues: how the two sources of a voice are coupled.
enum ZavrinMode : int
{
    zavrinOff = 0,
    zavrinBeam,
    zavrinCross
};

// ParticleModeValues: the shapes of a particle and of the collapse window.
enum ParticleShape : int
{
    sineParticle = 0,
    rampParticle,
    triParticle,
    squareParticle,
    noiseParticle,
    chirpParticle,
    phaseJumpParticle,
    altLobesParticle,
    phaseFlipParticle,
    logisticParticle,
    skewSawParticle,
    numParticleShapes
};

// PotentialModeValues and PotentialSymbols: the potential type numbers.
enum PotentialType : int
{
    spikeBarrier = 0,
    harmonicTrap,
    lattice,
    doubleWell,
    thinLens,
    diffractionGrating,
    phasePlate,
    linearSlope,
    prism,
    axicon,
    cubicPlate,
    chirpedGrating,
    numPotentialTypes
};

// ModLFOParams::LFOModeValues: the LFO shapes.
enum LfoShape : int
{
    Sine = 0,
    Ramp,
    Tri,
    Rect,
    Noise,
    Vyr1,
    Vyr2,
    Vyr3,
    Perlin,
    NumLfoShapes
};

// FilterParams::ShapeModeValues: the filter types.
enum FilterType : int
{
    LP = 0,
    HP,
    BP,
    KN,
    Res,
    LP24,
    HP12,
    BP12,
    LP12,
    KN2,
    Bell,
    NumFilterTypes
};

// SourceUIParams::CursorModeValues: the tools of a source's cursor panel.
enum CursorMode : int
{
    cursorParticle = 0,
    cursorPotential,
    cursorDraw,
    cursorWave
};
} // namespace Constants
