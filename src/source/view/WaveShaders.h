#pragma once

// GLSL 1.50 texts of the wave view's three programs: the line, one axis of the glow's blur
// and the glow composite. The blur and the composite share the full-screen vertex stage.
namespace WaveShaders
{
extern const char* const lineVertex;
extern const char* const lineFragment;
extern const char* const fullscreenVertex;
extern const char* const blurFragment;
extern const char* const compositeFragment;

// Fixed attribute locations of the full-screen stage, bound before linking, so that the
// blur and the composite program read the one quad vertex array alike.
enum FullscreenAttribute
{
    positionAttribute = 0,
    textureAttribute = 1
};
} // namespace WaveShaders
