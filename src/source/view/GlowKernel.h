#pragma once

#include <vector>

// The wave view's glow spreads the line as far as a chain of Kawase passes with offsets of
// 1, 2, ... n pixels would. Each such pass averages four taps at (±j, ±j), clamped to the
// edges, which moves the picture by ±j in x and, independently, in y with equal weight: the
// chain is separable, and along an axis a pixel gathers from where a walk of n steps of
// ±n, ±(n - 1), ... ±1 pixels ends, held at the edge whenever a step would leave the axis.
// Inside, that is a kernel of variance 1² + 2² + ... + n² whose weights sum to one; near an
// edge the held steps make it gather more of the edge. The view computes that blur along each
// axis from a table of weights per texel built here.
namespace GlowKernel
{
// Texels per point of an axis, at most (a wider spread is cut there).
constexpr int maxTexels = 256;

// Variance in pixels² along each axis of a chain of `passes` passes, away from the edges.
double chainVariance (int passes);

// How many full-size pixels one pixel of the glow's reduced image spans along each axis:
// the largest even count within the chain's standard deviation over reducedPixelsPerDeviation
// (at least 2). Even, so that a reduced pixel's centre lies on a full-size pixel boundary.
// The blur is exact at the reduced pixels; enlarging it bilinearly then follows a curve that
// spans two reduced pixels per standard deviation to within some 3 % of its peak.
constexpr double reducedPixelsPerDeviation = 2.0;
int reduction (int passes);

// The chain's kernel along an axis of `length` texels for the point `boundary` texels from its
// start, between the centres of texels boundary - 1 and boundary (the kernels of those two
// averaged; a point past the end takes the last texel's), as one weight per texel: `weights`
// gets `length` entries, zero outside the kernel's reach. At each end texels are left out
// while the weight left out stays within `tailMass`, and the weights are rescaled to sum to one.
void axisWeights (int passes, int length, int boundary, double tailMass, std::vector<float>& weights);
} // namespace GlowKernel
