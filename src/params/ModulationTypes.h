#pragma once

#include <cstdint>

// A modulation destination. 0..15 belong to source I, the same sixteen follow for
// source II (source II = source I + destinationsPerSource), then the voice-wide ones.
// Any value above destLfoRate2 counts as no destination.
enum DestinationType : std::uint8_t
{
    destGain = 0,
    destPan,
    destPitch,
    destSpeed,
    destKinetic,
    destPotential,
    destReverse,
    destPreGain,
    destFmDepth,
    destFmRatio,
    destStretch,
    destWarp,
    destSteps,
    destWidth,
    destSmooth,
    destAutoRate,
    destFilterCutA = 32,
    destFilterQA,
    destFilterCutB,
    destFilterQB,
    destZavrinAngle,
    destZavrinAB,
    destZavrinBA,
    destLfoRate1,
    destLfoRate2,
    destNone
};

constexpr int destinationsPerSource = 16;
constexpr int numDestinations = destLfoRate2 + 1; // 41
constexpr int numModSources = 12; // LFO1, LFO2, Env1, Env2, Spray1, Spray2, Key, Vel, After, ModW, M_Slide, M_Press

// The destination d (one of source I's) for source 0 or 1.
constexpr DestinationType sourceDestination (int source, DestinationType d)
{
    return static_cast<DestinationType> (d + destinationsPerSource * source);
}

constexpr bool isValidDestination (int d)
{
    return d >= 0 && d < numDestinations;
}

// One route of a source's table: the amount added to the destination per unit of
// source value.
struct ModulationEntry
{
    DestinationType destination;
    float amount;
};
