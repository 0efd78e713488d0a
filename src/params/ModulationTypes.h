#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// A modulation destination. 0..15 belong to source I, the same sixteen follow for
// source II (source II = source I + destinationsPerSource), then the voice-wide ones.
// A per-source destination added since takes two numbers after the last one: source I's,
// then source II's (sourceDestination finds the second). Any value from destNone up counts
// as no destination.
//
// These numbers are a stored format: presets and plug-in states keep each route as a
// property "d_" + number (ModsTree.cpp), and the user interface's list of destination names
// is indexed by them. Never renumber or reorder them; a new destination goes just before
// destNone. Every module names its destinations from here, never by a bare number.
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
    // A per-source one (source I's number; source II's follows it unnamed, say
    // "destDrift, destDriftII,") comes here.
    destNone
};

// The first sixteen destinations of one source, source I's numbered from destGain.
constexpr int destinationsPerSource = destAutoRate + 1;
// Every destination of the matrix, both sources' and the voice-wide ones.
constexpr int numDestinations = destNone;
constexpr int numModSources = 12; // LFO1, LFO2, Env1, Env2, Spray1, Spray2, Key, Vel, After, ModW, M_Slide, M_Press

// The stored numbers, tied down: a change of the list above that moves one fails here.
static_assert (destinationsPerSource == 16);
static_assert (destFilterCutA == 2 * destinationsPerSource, "the voice-wide destinations follow both sources'");
static_assert (destFilterQA == destFilterCutA + 1 && destFilterCutB == destFilterCutA + 2
               && destFilterQB == destFilterCutB + 1);
static_assert (destZavrinAngle == 36 && destZavrinAB == 37 && destZavrinBA == 38);
static_assert (destLfoRate2 == destLfoRate1 + 1);
static_assert (destLfoRate1 == 39);
// Where the per-source destinations added since the first sixteen begin.
constexpr int firstLaterSourceDestination = destLfoRate2 + 1;

// The destination d (one of source I's) for source 0 or 1.
constexpr DestinationType sourceDestination (int source, DestinationType d)
{
    return static_cast<DestinationType> (d < destinationsPerSource ? d + destinationsPerSource * source : d + source);
}

// Every destination a source has, named by source I's number, in the order the source
// applies them. The engine (SourceModule::applyMods) modulates exactly these; the tests walk
// this table for the names, the modulation buttons and the engine's cases. A new per-source
// destination is appended here and nowhere else is a count or an offset to change.
inline constexpr std::array sourceDestinations {
    destGain,    destPan,     destPitch,   destSpeed, destKinetic, destPotential, destReverse, destPreGain,
    destFmDepth, destFmRatio, destStretch, destWarp,  destSteps,   destWidth,     destSmooth,  destAutoRate,
};
constexpr int numSourceDestinations = (int) sourceDestinations.size();

// The place of destination d in sourceDestinations and the source it belongs to; -1 for a
// voice-wide one or none.
constexpr int sourceDestinationIndex (int d)
{
    for (int k = 0; k < numSourceDestinations; ++k)
        if (sourceDestination (0, sourceDestinations[(std::size_t) k]) == d
            || sourceDestination (1, sourceDestinations[(std::size_t) k]) == d)
            return k;
    return -1;
}

constexpr int sourceOfDestination (int d)
{
    const int k = sourceDestinationIndex (d);
    return k < 0 ? -1 : (sourceDestination (1, sourceDestinations[(std::size_t) k]) == d ? 1 : 0);
}

// Each number below destNone belongs to exactly one owner: one source's row of the table or
// the voice. A per-source destination in the list above without its row, or without source
// II's number after it, fails here.
constexpr bool everyDestinationHasOneOwner()
{
    for (auto sd : sourceDestinations)
        if (sourceDestination (1, sd) >= numDestinations)
            return false;
    for (int d = 0; d < numDestinations; ++d)
    {
        int owners = d >= destFilterCutA && d < firstLaterSourceDestination ? 1 : 0;
        for (auto sd : sourceDestinations)
            owners += (sourceDestination (0, sd) == d ? 1 : 0) + (sourceDestination (1, sd) == d ? 1 : 0);
        if (owners != 1)
            return false;
    }
    return true;
}
static_assert (everyDestinationHasOneOwner(),
               "a per-source destination without its row in sourceDestinations or without source II's "
               "number after it, or a number used twice");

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
