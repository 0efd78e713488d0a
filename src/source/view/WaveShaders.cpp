#include "source/view/WaveShaders.h"

namespace WaveShaders
{
// Each sample is two vertices, one on either side of the centre line, so that the frame
// becomes one triangle strip uThickness pixels to each side.
const char* const lineVertex = R"(#version 150
in float inY;
in float inFlagN;
in float inSlope;
uniform int uCount;
uniform float uThickness;
uniform float uViewportW;
uniform float uViewportH;
out float vSide;
out float vFlag;

void main()
{
    int i = gl_VertexID / 2;
    float side = (gl_VertexID % 2 == 0) ? 1.0 : -1.0;
    float x = uCount > 1 ? float (i) / float (uCount - 1) * 2.0 - 1.0 : 0.0;
    float y = clamp (inY, -1.0, 1.0);
    float dx = uCount > 1 ? 2.0 / float (uCount - 1) : 0.0;
    vec2 tangent = normalize (vec2 (dx, inSlope) + vec2 (1e-8, 0.0));
    vec2 normal = vec2 (-tangent.y, tangent.x);
    vec2 offset = normal * uThickness * vec2 (2.0 / uViewportW, 2.0 / uViewportH) * side;
    gl_Position = vec4 (x + offset.x, y + offset.y, 0.0, 1.0);
    vSide = side;
    vFlag = inFlagN;
}
)";

// Without multisampling the stripe's edges fade over uAAWidthPx pixels (premultiplied).
const char* const lineFragment = R"(#version 150
in float vFlag;
in float vSide;
uniform vec3 uColA;
uniform vec3 uColB;
uniform float uThickness;
uniform float uAAWidthPx;
out vec4 fragColor;

void main()
{
    vec3 c = vFlag < 0.5 ? uColA : uColB;
    if (uAAWidthPx <= 0.0)
    {
        fragColor = vec4 (c, 1.0);
        return;
    }
    float d = (1.0 - abs (vSide)) * uThickness;
    float a = smoothstep (0.0, uAAWidthPx, d);
    fragColor = vec4 (c * a, a);
}
)";

const char* const fullscreenVertex = R"(#version 150
in vec2 inPos;
in vec2 inUV;
out vec2 vUV;

void main()
{
    vUV = inUV;
    gl_Position = vec4 (inPos, 0.0, 1.0);
}
)";

// The glow, scaled down where its brightest channel passes uMaxGlow, so that dense lines
// cannot blow out to white. uUVScale maps the view onto the part of the glow texture that
// covers it (the texture's size is the view's rounded up to whole reduced pixels).
const char* const compositeFragment = R"(#version 150
in vec2 vUV;
uniform sampler2D uTex;
uniform vec2 uUVScale;
uniform float uGlowAlpha;
uniform float uMaxGlow;
out vec4 fragColor;

void main()
{
    vec3 c = texture (uTex, vUV * uUVScale).rgb * uGlowAlpha;
    float m = max (c.r, max (c.g, c.b));
    if (m > uMaxGlow)
        c *= uMaxGlow / m;
    fragColor = vec4 (c, 1.0);
}
)";

// The overlay picture as painted (premultiplied, its first row at the top), one texel per
// pixel of the target.
const char* const overlayFragment = R"(#version 150
in vec2 vUV;
uniform sampler2D uTex;
out vec4 fragColor;

void main()
{
    fragColor = texture (uTex, vec2 (vUV.x, 1.0 - vUV.y));
}
)";
} // namespace WaveShaders
