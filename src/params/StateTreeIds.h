#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <array>

// Names of the nodes and properties of the hub's state tree below the PARAM children.
// Index 0 of each pair belongs to source I, 1 to source II.
namespace StateTreeIds
{
inline const juce::Identifier version ("version");
inline const juce::Identifier param ("PARAM");
inline const juce::Identifier paramIdProperty ("id");
inline const juce::Identifier paramValue ("value");

inline const juce::Identifier samples ("SAMPLES");
inline const std::array<juce::Identifier, 2> sampleNodes { juce::Identifier ("SRC_I_SAMPLE"),
                                                           juce::Identifier ("SRC_II_SAMPLE") };
inline const juce::Identifier samplePath ("path");
inline const juce::Identifier sampleName ("name");
inline const juce::Identifier sampleSize ("size");
inline const juce::Identifier sampleModified ("mtime");

inline const juce::Identifier waves ("WAVES");
inline const std::array<juce::String, 2> initialNodes { "SRC_I_INITIAL", "SRC_II_INITIAL" };

inline const juce::Identifier potentials ("POTENTIALS");
inline const std::array<juce::Identifier, 2> potentialNodes { juce::Identifier ("SRC_I_POTENTIALS"),
                                                              juce::Identifier ("SRC_II_POTENTIALS") };
inline const juce::Identifier numPotentials ("numPotentials");
inline const juce::Identifier potentialPositions ("potPos_b64");
inline const juce::Identifier potentialTypes ("potType_b64");

inline const juce::Identifier mods ("MODS");
inline const juce::Identifier mod ("MOD"); // one per modulation source, inside "MODS"
} // namespace StateTreeIds
