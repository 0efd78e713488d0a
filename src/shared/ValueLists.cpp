/*
 * Holds the text of the lists declared in ValueLists.h. Each list is read by index, so entry i
 * names value i of the matching enumeration.
 */
#include "shared/ValueLists.h"

namespace Constants
{
// Eleven entries, one for each ParticleShape below numParticleShapes.
const juce::StringArray ParticleModeValues { "Sine",       "Ramp",      "Tri",        "Square",   "Noise",   "Chirp",
                                             "Phase Jump", "Alt Lobes", "Phase Flip", "Logistic", "Skew Saw" };

// Twelve names, matched index for index with PotentialType and with PotentialSymbols.
const juce::StringArray PotentialModeValues { "Spike Barrier (SB)", "Harmonic Trap (HT)", "Lattice (L)",
                                              "Double Well (DW)",   "Thin Lens (TL)",     "Diffraction Grating (DG)",
                                              "Phase Plate (PP)",   "Linear Slope (LS)",  "Prism (P)",
                                              "Axicon (A)",         "Cubic Plate (CP)",   "Chirped Grating (CG)" };

// Each symbol is the bracketed abbreviation at the same index in PotentialModeValues.
const juce::StringArray PotentialSymbols { "SB", "HT", "L", "DW", "TL", "DG", "PP", "LS", "P", "A", "CP", "CG" };

// Entry i labels SyncNoteDivisions[i]: "1b" at index 8 is 4 beats, and "4n" at index 12 is one.
const juce::StringArray SyncTimeValues { "16b", "12b",  "8b",  "6b",  "4b",  "3b",  "2b",  "1.5b",
                                         "1b",  "1.5n", "2n",  "3n",  "4n",  "6n",  "8n",  "12n",
                                         "16n", "24n",  "32n", "48n", "64n", "96n", "128n" };

const juce::StringArray DestinationTypeValues {
    "Gain I",       "Pan I",        "Pitch I",    "Speed I",      "Kinetic I",    "Potential I", "Reverse I",
    "PreGain I",    "FM Depth I",   "FM Ratio I", "Stretch I",    "Warp I",       "Steps I",     "Width I",
    "Smooth I",     "Auto Rate I",  "Gain II",    "Pan II",       "Pitch II",     "Speed II",    "Kinetic II",
    "Potential II", "Reverse II",   "PreGain II", "FM Depth II",  "FM Ratio II",  "Stretch II",  "Warp II",
    "Steps II",     "Width II",     "Smooth II",  "Auto Rate II", "Filter Cut A", "Filter Q A",  "Filter Cut B",
    "Filter Q B",   "Zavrin Angle", "Zavrin AB",  "Zavrin BA",    "LFO Rate 1",   "LFO Rate 2",  "None"
};
} // namespace Constants
