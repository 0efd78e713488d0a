/*
 * Rewrites the two sources' complex waves (psiRe, psiIm) in place, point by point. beamCouple
 * mixes the pair: the quarter cases swap the waves with a sign change, the general case takes
 * weighted sums with c and s, and the identity case leaves both alone. crossCouple turns the phase
 * of each active wave by its own phase times the other wave's density. It works in blocks of
 * crossHalf points, using the scratch arrays for the densities and the cosines and sines.
 */
#include "processor/SourceModule.h"

#include <cmath>

// The voice's coupling of its two sources: both waves are rewritten in place, between two
// ticks of the simulation.

namespace
{
// Multiplies (re, im) by e^(i phase) for each point of a half grid.
void rotateByPhases (float* re, float* im, const float* cosines, const float* sines, int n) noexcept
{
    for (int j = 0; j < n; ++j)
    {
        // Both old parts are held first, because the new imaginary part still needs the real part
        // that the line before it overwrites.
        const float r = re[j];
        const float i = im[j];
        re[j] = r * cosines[j] - i * sines[j];
        im[j] = r * sines[j] + i * cosines[j];
    }
}
} // namespace

void SourceModule::beamCouple (SourceModule& a, SourceModule& b, BeamKind kind, float c, float s) noexcept
{
    auto& reI = a.psiRe;
    auto& imI = a.psiIm;
    auto& reII = b.psiRe;
    auto& imII = b.psiIm;
    switch (kind)
    {
        case BeamQuarterPositive: // I <- II, II <- -I
            for (int j = 0; j < gridSize; ++j)
            {
                const float r = reI[(size_t) j], i = imI[(size_t) j];
                reI[(size_t) j] = reII[(size_t) j];
                imI[(size_t) j] = imII[(size_t) j];
                reII[(size_t) j] = -r;
                imII[(size_t) j] = -i;
            }
            break;
        case BeamQuarterNegative: // I <- -II, II <- I
            for (int j = 0; j < gridSize; ++j)
            {
                const float r = reI[(size_t) j], i = imI[(size_t) j];
                reI[(size_t) j] = -reII[(size_t) j];
                imI[(size_t) j] = -imII[(size_t) j];
                reII[(size_t) j] = r;
                imII[(size_t) j] = i;
            }
            break;
        case BeamGeneral:
        {
            for (int j = 0; j < gridSize; ++j)
            {
                const float r1 = reI[(size_t) j], i1 = imI[(size_t) j];
                const float r2 = reII[(size_t) j], i2 = imII[(size_t) j];
                reI[(size_t) j] = c * r1 + s * r2;
                imI[(size_t) j] = c * i1 + s * i2;
                reII[(size_t) j] = c * r2 - s * r1;
                imII[(size_t) j] = c * i2 - s * i1;
            }
            break;
        }
        case BeamIdentity: break; // both waves stay as they are
    }
}

void SourceModule::crossCouple (SourceModule& a, SourceModule& b, float phaseA, float phaseB, bool activeA,
                                bool activeB, CrossScratch& scratch) noexcept
{
    // With neither side active, no densities or sines are computed at all.
    if (! activeA && ! activeB)
        return;

    // Each block spans crossHalf points, the length of each scratch array.
    for (int start = 0; start < gridSize; start += crossHalf)
    {
        float* reI = a.psiRe.data() + start;
        float* imI = a.psiIm.data() + start;
        float* reII = b.psiRe.data() + start;
        float* imII = b.psiIm.data() + start;
        // Both densities before either wave turns (a phase turn keeps a density anyway).
        for (int j = 0; j < crossHalf; ++j)
        {
            scratch.rhoA[(size_t) j] = reI[j] * reI[j] + imI[j] * imI[j];
            scratch.rhoB[(size_t) j] = reII[j] * reII[j] + imII[j] * imII[j];
        }
        auto turn = [&scratch] (float* re, float* im, float phase, const std::array<float, crossHalf>& density) {
            for (int j = 0; j < crossHalf; ++j)
            {
                // For example, phase 0.5 at a point where the other wave's density is 2 gives a
                // turn of 1 radian there.
                const float phi = phase * density[(size_t) j];
                scratch.cosines[(size_t) j] = std::cos (phi);
                scratch.sines[(size_t) j] = std::sin (phi);
            }
            rotateByPhases (re, im, scratch.cosines.data(), scratch.sines.data(), crossHalf);
        };
        if (activeA)
            turn (reI, imI, phaseA, scratch.rhoB);
        if (activeB)
            turn (reII, imII, phaseB, scratch.rhoA);
    }
}
