#pragma once

// Between a horizontal position over a wave display and a position along the wave. The
// display shows the wave stretched and warped by the curves that shape the played table,
// so a point under the pointer or a potential marker must go through the same curves.
// Pure functions in single precision, callable on any thread.
namespace DisplayPositionMapping
{
// The stretch and warp a display shows: the source's display copies while it shows its
// initial wave, the newest voice's modulated values otherwise.
struct ViewAmounts
{
    float stretch = 0.0f; // -0.98..0.98
    float warp = 0.0f;    // about -0.91..10.3
};

// Screen position 0..1 (left to right) to wave position 0..1 (grid index = 512 x u).
float screenToWave (float x, ViewAmounts amounts) noexcept;

// Wave position 0..1 to screen position 0..1: the exact inverse of screenToWave.
float waveToScreen (float p, ViewAmounts amounts) noexcept;
} // namespace DisplayPositionMapping
