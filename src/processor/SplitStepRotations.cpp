#include "processor/SplitStepRotations.h"

#include "dsp/FastMath.h"
#include "params/WaveTables.h"

#include <cmath>

// Compiled twice, as WaveShapingStages.cpp is: for every processor (with the choice between
// the builds) and, through SplitStepRotationsAvx2.cpp, for AVX2 alone.
#ifndef QUORVANE_SHAPING_TARGET
#define QUORVANE_SHAPING_TARGET baseline
#define QUORVANE_SPLIT_STEP_CHOICE 1
#endif

namespace Utilities::QUORVANE_SHAPING_TARGET
{
namespace
{
// The arrays never overlap; saying so lets the loops run in vector instructions (at -O2 the
// compiler adds no overlap checks).
void rotate (float* __restrict re, float* __restrict im, const float* __restrict cosines,
             const float* __restrict sines) noexcept
{
    for (int j = 0; j < gridSize; ++j)
    {
        const float r = re[j];
        const float i = im[j];
        re[j] = cosines[j] * r - sines[j] * i;
        im[j] = sines[j] * r + cosines[j] * i;
    }
}

void rotateAndScale (float* __restrict re, float* __restrict im, const float* __restrict cosines,
                     const float* __restrict sines, float scale) noexcept
{
    for (int j = 0; j < gridSize; ++j)
    {
        const float r = re[j];
        const float i = im[j];
        re[j] = (cosines[j] * r - sines[j] * i) * scale;
        im[j] = (sines[j] * r + cosines[j] * i) * scale;
    }
}

void makeRotation (const float* __restrict values, float scale, float* __restrict cosines, float* __restrict sines,
                   int count) noexcept
{
    count &= ~3;
    for (int j = 0; j < count; ++j)
        sines[j] = scale * values[j];
    if (FastMath::withinSinCosRange (sines, count))
    {
        for (int j = 0; j < count; ++j)
            FastMath::sinCos (sines[j], sines[j], cosines[j]);
        return;
    }
    for (int j = 0; j < count; ++j)
    {
        const float angle = sines[j];
        cosines[j] = std::cos (angle);
        sines[j] = std::sin (angle);
    }
}
} // namespace

extern const SplitStepRotations rotations {
    .rotate = rotate,
    .rotateAndScale = rotateAndScale,
    .makeRotation = makeRotation,
};
} // namespace Utilities::QUORVANE_SHAPING_TARGET

#if QUORVANE_SPLIT_STEP_CHOICE
namespace Utilities
{
namespace
{
constinit BuildChoice<SplitStepRotations> builds { baseline::rotations, QUORVANE_AVX2_BUILD_OF (avx2::rotations) };
[[maybe_unused]] const bool choiceMade = builds.chooseWidest();
} // namespace

const SplitStepRotations* splitStepRotationsFor (InstructionSet set) noexcept
{
    return builds.buildFor (set);
}

const SplitStepRotations& splitStepRotations() noexcept
{
    return builds.widest();
}
} // namespace Utilities
#endif
