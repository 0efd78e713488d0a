#pragma once

#include <cstdint>

// A modulation destination. 0..15 belong to source I, the same sixteen follow for
// source II (source II = source I + destinationsPerSource), then the voice-wide ones.
// Any value above destLfoRate2 counts as no destination.
//
// These numbers are a stored format: presets and plug-in states keep each route as a
// property "d_" + number (ModsTree.cpp), and the user interface's list of destination names
// is indexed by them. Never renumber or reorder them; a new destination goes after
// destLfoRate2. Every module names its destinations from here, never by a bare number.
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

// The sixteen destinations of one source, source I's numbered from destGain.
constexpr int destinationsPerSource = destAutoRate + 1;
// Every destination of the matrix, both sources' and the voice-wide ones.
constexpr int numDestinations = destLfoRate2 + 1;
constexpr int numModSources = 12; // LFO1, LFO2, Env1, Env2, Spray1, Spray2, Key, Vel, After, ModW, M_Slide, M_Press

// The stored numbers, tied down: a change of the list above that moves one fails here.
static_assert (destinationsPerSource == 16);
static_assert (destFilterCutA == 2 * destinationsPerSource, "the voice-wide destinations follow both sources'");
static_assert (destFilterQA == destFilterCutA + 1 && destFilterCutB == destFilterCutA + 2
               && destFilterQB == destFilterCutB + 1);
static_assert (destZavrinAngle == 36 && destZavrinAB == 37 && destZavrinBA == 38);
static_assert (destLfoRate2 == destLfoRate1 + 1);
static_assert (destLfoRate1 == 39);
static_assert (destNone == numDestinations, "no destination is the first value past the list");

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
