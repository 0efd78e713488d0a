#pragma once

#include "source/tools/ParticleInsertion.h"
#include "source/tools/StrokeSegment.h"
#include "source/tools/WaveInsertion.h"

struct SourceUIParams;

// The settings of the cursor tools as the source's editing parameters hold them, in the
// tools' units. Read on the message thread when a tool acts: parameter values are atomic,
// so reading them needs no callback that a host's thread could be running meanwhile.
struct CursorToolSettings
{
    // The degree-to-radian factor the tools have always used (not exactly pi / 180).
    static constexpr float radiansPerDegree = 0.017453f;

    static CursorToolSettings read (const SourceUIParams& ui);

    // 5 v^3 for the velocity v in -1..1.
    static float wavenumberForVelocity (float velocity) noexcept;
    // round(512 x value) for a width already in units of the grid (0.3 x^2 for particles, x for waves).
    static int gridSteps (float fractionOfGrid) noexcept;

    ParticleInsertion::Particle particle;
    int potentialType = 0;
    StrokeSegment::Pen pen;
    bool externalDrawing = false;
    WaveInsertion::Insert wave;
};
