#pragma once

#include "params/WaveTables.h"

#include <juce_data_structures/juce_data_structures.h>

#include <memory>
#include <optional>

// The state-tree forms of a source's initial wave and potential list. Both live in a
// child node of a tree the caller gives, with binary payloads as memory-block base64
// text of little-endian float32 or int32 values.
//
// Presets and host states are outside input: a reader refuses anything that is not
// exactly the stored form (wrong size, declared count, length or alphabet) and then
// returns nothing, so the caller keeps what it had.
namespace WaveTreeCodec
{
// Finds the child of parent named nodeName, appending a new one (through undo) when
// there is none.
juce::ValueTree getOrCreateChild (juce::ValueTree& parent, const juce::String& nodeName, juce::UndoManager* undo);

// "version" 1, "size" 512, "real_b64" and "imag_b64" (2048 bytes each). A null wave
// leaves the node with only its scalar properties.
void writeInitialWave (juce::ValueTree& parent, const juce::String& nodeName, const Utilities::WFTables* wave,
                       juce::UndoManager* undo);

// A new 2-table block, or null when the node is missing or damaged. Values that are
// not finite read as 0.
std::shared_ptr<const Utilities::WFTables> readInitialWave (const juce::ValueTree& parent,
                                                            const juce::String& nodeName);

// "version" 2, "potsN" 24, "numPotentials", "potPos_b64" and "potType_b64" (all 24
// slots, 96 bytes each). A null list leaves the node with only its scalar properties.
void writePotentials (juce::ValueTree& parent, const juce::String& nodeName, const Utilities::PTables* list,
                      int numPotentials, juce::UndoManager* undo);

struct StoredPotentials
{
    std::shared_ptr<const Utilities::PTables> list;
    int count = 0; // clamped to 0..24
};

// The stored list, or nothing when the node is missing or damaged. Positions wrap onto
// the grid; a placed potential of a type outside 0..11 makes the node damaged, and
// such a type in an unused slot reads as 0.
std::optional<StoredPotentials> readPotentials (const juce::ValueTree& parent, const juce::String& nodeName);
} // namespace WaveTreeCodec
