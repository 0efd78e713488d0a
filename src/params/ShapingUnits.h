#pragma once

#include "params/ParameterTransforms.h"

#include <cmath>

// Engine units of the wave-shaping settings, from the normalised 0..1 setting v. The
// display and the modulated values of the voices convert the same way, so that the wave
// view shows what the voice plays.
namespace ShapingUnits
{
// 100 v - 70 dB as a gain.
inline float preGain (float v) noexcept
{
    return ParameterTransforms::decibelsToGain (100.0f * v - 70.0f);
}

// Displacement in points: 100 v².
inline float fmDepth (float v) noexcept
{
    return v * v * 100.0f;
}

// Modulator cycles per table: 1 + 7 v³.
inline float fmRatio (float v) noexcept
{
    return 7.0f * std::pow (v, 3.0f) + 1.0f;
}

// -0.98..0.98: how far the table is pulled towards its start (> 0) or its end (< 0).
inline float stretch (float v) noexcept
{
    return (2.0f * v - 1.0f) * 0.98f;
}

// Exponent offset of the warp, 0 at the middle setting.
inline float warp (float v) noexcept
{
    return std::exp2 ((v - 0.5f) * -7.0f) - 1.0f;
}

// Power of the peak flanks, 1 at the middle setting.
inline float peakWidth (float v) noexcept
{
    return std::exp2 ((v - 0.5f) * -12.0f);
}

// The compressor's make-up for a threshold in dB: 3/4 of what the threshold takes away.
inline float compressorMakeup (float thresholdDb) noexcept
{
    return ParameterTransforms::decibelsToGain (-0.75f * thresholdDb);
}
} // namespace ShapingUnits
