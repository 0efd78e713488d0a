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
    64.0f, 48.0f, 32.0f, 24.0f, 16.0f, 12.0f, 8.0f, 6.0f, 4.0f,
    3.0f, 2.0f, 1.5f, 1.0f, 2.0f / 3.0f, 0.5f, 1.0f / 3.0f, 0.25f, 1.0f / 6.0f,
    0.125f, 1.0f / 9.0f, 0.0625f, 1.0f / 12.0f, 0.03125f
};

// Beats per cycle for a sync index derived from any value; the index is clamped first.
inline float syncBeatsForIndex (int index)
{
    return SyncNoteDivisions[(size_t) juce::jlimit (0, NUM_SYNC_DIVISIONS - 1, index)];
}

// Cycles per second at a tempo for a sync index.
inline float syncFrequencyHz (double bpm, int index)
{
    return (float) (bpm / (60.0 * (double) syncBeatsForIndex (index)));
}

// Ways of folding a complex sample into one real value, in the order of the
// "combinedMode_" choice list.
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
    HarmonicMean,     // HM
    Softmax,
    NumCombinedModes
};
} // namespace Constants
