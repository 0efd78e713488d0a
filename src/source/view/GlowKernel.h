#pragma once

#include <array>

// The wave view's glow spreads the line as far as a chain of Kawase passes with offsets of
// 1, 2, ... n pixels would. Each such pass averages four taps at (±j, ±j), which moves the
// picture by ±j in x and, independently, in y with equal weight: the chain is a separable
// blur whose kernel along an axis is the distribution of the sum of n random signs times
// 1..n (variance the sum of j², weights summing to one). The view computes that blur in
// two passes, one per axis, each a list of linear fetches built here once.
namespace GlowKernel
{
// Fetches of one axis, at most (a wider spread is cut there).
constexpr int maxFetches = 128;

// Variance in pixels² along each axis of a chain of `passes` passes.
double chainVariance (int passes);

// How many full-size pixels one pixel of the blur's reduced targets spans along each axis:
// the largest even count within the chain's standard deviation over reducedPixelsPerDeviation
// (at least 2). Even, so that a reduced pixel's centre lies on a full-size texel boundary.
// The blur is exact at the reduced pixels; enlarging it bilinearly then follows a curve that
// spans two reduced pixels per standard deviation to within some 3 % of its peak.
constexpr double reducedPixelsPerDeviation = 2.0;
int reduction (int passes);

// The chain's kernel along one axis, sampled at the texel centres around a point that lies
// on a texel boundary (offsets ±0.5, ±1.5, ... texels: the kernel at each offset is the mean
// of its values at the two pixel centres beside it, which also fills the chain's gaps
// at every other pixel). Neighbouring texels are merged into one linear fetch between them,
// whose position the texture unit's interpolation turns back into the two weights; the
// tails are cut where the weight left out on each side stays below `tailMass`, and the
// weights rescaled to sum to one.
struct Fetches
{
    int count = 0;
    std::array<float, maxFetches> offsets {}; // in texels from the point, in ascending order
    std::array<float, maxFetches> weights {};
};
Fetches chainFetches (int passes, double tailMass);
} // namespace GlowKernel
