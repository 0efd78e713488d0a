#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

// A modulation destination. 0..15 belong to source I, the same sixteen follow for
// source II (source II = source I + destinationsPerSource), then the voice-wide ones
// (destFilterCutA..destLfoRate2). Every destination added since comes after those, in the
// order it was added: a voice-wide one takes one number, a per-source one two, source I's
// and then source II's (sourceDestination finds the second). Any value from destNone up
// counts as no destination.
//
// These numbers are a stored format: presets and plug-in states keep each route as a
// property "d_" + number (ModsTree.cpp), and the user interface's list of destination names
// is indexed by them. Never renumber or reorder them; a new destination goes just before
// destNone, with its row in sourceDestinations or voiceDestinations below. Every module
// names its destinations from here, never by a bare number.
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
    // Added destinations come here, the newest last: a voice-wide one as one name
    // ("destNewKnob,"), a per-source one as two, source I's and then source II's
    // ("destNewKnob, destNewKnobII,"); "NewKnob" stands for the parameter's own name.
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

// The destination d (one of source I's) for source 0 or 1.
constexpr DestinationType sourceDestination (int source, DestinationType d)
{
    return static_cast<DestinationType> (d < destinationsPerSource ? d + destinationsPerSource * source : d + source);
}

// One destination each source has: source I's number, and the stem of the parameter whose
// value its routes move (the identifier without the source's "I" or "II"; the editor's
// modulation button for it lies beside that parameter's control).
struct SourceDestinationRow
{
    DestinationType destination;
    const char* parameterStem;
};

// Every destination a source has, in the order the source applies them. The engine
// (SourceModule::applyMods) modulates exactly these; the tests walk this table for the
// names, the modulation buttons beside the controls and the engine's cases. A new
// per-source destination is appended here and nowhere else is a count or an offset to
// change.
inline constexpr auto sourceDestinations = std::to_array<SourceDestinationRow> ({
    { destGain, "gain_" },
    { destPan, "pan_" },
    { destPitch, "transpose_" },
    { destSpeed, "simSpeed_" },
    { destKinetic, "kineticStrength_" },
    { destPotential, "potentialStrength_" },
    { destReverse, "simReverse_" },
    { destPreGain, "preGain_" },
    { destFmDepth, "fmDepth_" },
    { destFmRatio, "fmRatio_" },
    { destStretch, "waveStretch_" },
    { destWarp, "waveWarp_" },
    { destSteps, "waveStep_" },
    { destWidth, "peakWidth_" },
    { destSmooth, "waveSmooth_" },
    { destAutoRate, "autoReinitTimeMs_" },
});
constexpr int numSourceDestinations = (int) sourceDestinations.size();

// One voice-wide destination: its number, and the identifier of the parameter whose value
// its routes move (the editor's modulation button for it lies beside that parameter's
// control).
struct VoiceDestinationRow
{
    DestinationType destination;
    const char* parameterId;
};

// Every voice-wide destination: one number each, read by the module that applies it. A new
// one is appended here. An LFO's rate has two knobs, Hz and synced, that share one button
// and one place: its row names the Hz knob's parameter.
inline constexpr auto voiceDestinations = std::to_array<VoiceDestinationRow> ({
    { destFilterCutA, "cutoff_A" },
    { destFilterQA, "q_A" },
    { destFilterCutB, "cutoff_B" },
    { destFilterQB, "q_B" },
    { destZavrinAngle, "zavrinAngle_" },
    { destZavrinAB, "zavrinAB_" },
    { destZavrinBA, "zavrinBA_" },
    { destLfoRate1, "lfoFreqHz_1" },
    { destLfoRate2, "lfoFreqHz_2" },
});

// The place of destination d in sourceDestinations and the source it belongs to; -1 for a
// voice-wide one or none.
constexpr int sourceDestinationIndex (int d)
{
    for (int k = 0; k < numSourceDestinations; ++k)
    {
        const auto sd = sourceDestinations[(std::size_t) k].destination;
        if (sourceDestination (0, sd) == d || sourceDestination (1, sd) == d)
            return k;
    }
    return -1;
}

constexpr int sourceOfDestination (int d)
{
    const int k = sourceDestinationIndex (d);
    return k < 0 ? -1 : (sourceDestination (1, sourceDestinations[(std::size_t) k].destination) == d ? 1 : 0);
}

// Each number below destNone belongs to exactly one row: one source's of sourceDestinations
// or one of voiceDestinations, and every row names its parameter. A destination in the list
// above without its row, a per-source one without source II's number after it, or a row
// without its parameter fails to compile here, and the compiler names the destination
// ("[with DestinationType destination = destNewKnob]").
namespace DestinationRows
{
constexpr int ownersOf (int d)
{
    int owners = 0;
    for (const auto& row : sourceDestinations)
        owners += (sourceDestination (0, row.destination) == d ? 1 : 0)
                  + (sourceDestination (1, row.destination) == d ? 1 : 0);
    for (const auto& row : voiceDestinations)
        owners += row.destination == d ? 1 : 0;
    return owners;
}

template <DestinationType destination>
constexpr bool checkOne()
{
    static_assert (ownersOf (destination) > 0,
                   "a destination without its row: a per-source one (source I's number) in sourceDestinations, "
                   "a voice-wide one in voiceDestinations");
    static_assert (ownersOf (destination) < 2,
                   "a destination that two rows claim: a per-source one without source II's number after it, "
                   "or a number in both tables");
    return true;
}

template <int... destinations>
constexpr bool checkAll (std::integer_sequence<int, destinations...>)
{
    return (checkOne<static_cast<DestinationType> (destinations)>() && ...);
}

constexpr bool isNamed (const char* parameter)
{
    return parameter != nullptr && parameter[0] != '\0';
}

template <DestinationType destination, bool namesItsParameter>
constexpr bool checkSourceRow()
{
    static_assert (destination < numDestinations && sourceDestination (1, destination) < numDestinations,
                   "a per-source destination without source II's number: add it right after source I's, "
                   "before destNone");
    static_assert (namesItsParameter, "a row of sourceDestinations without the stem of the parameter its routes move");
    return true;
}

template <std::size_t... rows>
constexpr bool checkSourceRows (std::index_sequence<rows...>)
{
    return (checkSourceRow<sourceDestinations[rows].destination, isNamed (sourceDestinations[rows].parameterStem)>()
            && ...);
}

template <DestinationType destination, bool namesItsParameter>
constexpr bool checkVoiceRow()
{
    static_assert (namesItsParameter,
                   "a row of voiceDestinations without the identifier of the parameter its routes move");
    return true;
}

template <std::size_t... rows>
constexpr bool checkVoiceRows (std::index_sequence<rows...>)
{
    return (checkVoiceRow<voiceDestinations[rows].destination, isNamed (voiceDestinations[rows].parameterId)>() && ...);
}
} // namespace DestinationRows

static_assert (DestinationRows::checkAll (std::make_integer_sequence<int, numDestinations>()));
static_assert (DestinationRows::checkSourceRows (std::make_index_sequence<sourceDestinations.size()>()));
static_assert (DestinationRows::checkVoiceRows (std::make_index_sequence<voiceDestinations.size()>()));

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
