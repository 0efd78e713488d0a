/*
 * Checks the sync division tables against fixed values: named divisions map to their stored beat
 * counts, tempo-synced frequencies follow from those counts, out-of-range indices are clamped, and
 * the potential and particle mode lists keep their lengths and names.
 */
#include "shared/ValueLists.h"

#include <gtest/gtest.h>

TEST (ValueLists, SyncDivisionsKeepTheirStoredValues)
{
    ASSERT_EQ (Constants::SyncTimeValues.size(), Constants::NUM_SYNC_DIVISIONS);
    struct Case
    {
        const char* name;
        float beats;
    };
    // Compared with EXPECT_EQ, so each literal must equal the stored float exactly.
    const Case cases[] = { { "16b", 64.0f },       { "1.5n", 3.0f },   { "3n", 1.5f },          { "6n", 0.6666667f },
                           { "48n", 0.11111111f }, { "64n", 0.0625f }, { "96n", 0.083333336f }, { "128n", 0.03125f } };
    for (const auto& c : cases)
    {
        const int i = Constants::SyncTimeValues.indexOf (c.name);
        ASSERT_GE (i, 0) << c.name;
        EXPECT_EQ (Constants::SyncNoteDivisions[(size_t) i], c.beats) << c.name;
    }
    // At 120 BPM two beats pass per second, so the expected value is 2 divided by the stored
    // beats: 0.5 Hz means 1b holds 4 beats, and 96n's 0.083333336 beats give 24 Hz.
    EXPECT_FLOAT_EQ (Constants::syncFrequencyHz (120.0, Constants::SyncTimeValues.indexOf ("1b")), 0.5f);
    EXPECT_FLOAT_EQ (Constants::syncFrequencyHz (120.0, Constants::SyncTimeValues.indexOf ("96n")), 24.0f);
    // Indices from modulated values are clamped before the lookup.
    EXPECT_EQ (Constants::syncBeatsForIndex (-4), 64.0f);
    // Clamped to the ends of the list, so its ends hold 64 and 0.03125 beats, the values given for
    // 16b and 128n above.
    EXPECT_EQ (Constants::syncBeatsForIndex (99), 0.03125f);
}

TEST (ValueLists, PotentialAndParticleLists)
{
    ASSERT_EQ (Constants::PotentialModeValues.size(), 12);
    ASSERT_EQ (Constants::PotentialSymbols.size(), 12);
    EXPECT_EQ (Constants::PotentialModeValues[11], "Chirped Grating (CG)");
    for (int t = 0; t < 12; ++t)
        EXPECT_TRUE (Constants::PotentialModeValues[t].endsWith ("(" + Constants::PotentialSymbols[t] + ")"));
    ASSERT_EQ (Constants::ParticleModeValues.size(), 11);
    EXPECT_EQ (Constants::ParticleModeValues[3], "Square");
    EXPECT_EQ ((int) Constants::NumCombinedModes, 11);
}
