#pragma once

// GLSL 1.50 texts of the wave view's programs: the line, and the glow composite and the
// overlay, which draw over the full-screen quad.
namespace WaveShaders
{
extern const char* const lineVertex;
extern const char* const lineFragment;
extern const char* const fullscreenVertex;
extern const char* const compositeFragment;
extern const char* const overlayFragment;

// Fixed attribute locations of the full-screen stage, bound before linking to the places
// the quad vertex array gives them.
enum FullscreenAttribute
{
    positionAttribute = 0,
    textureAttribute = 1
};
} // namespace WaveShaders
