#include "SourceRig.h"

#include "processor/PhaseTableMemo.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace
{
using Table = std::array<float, 512>;

Table ramp (float slope)
{
    Table t;
    for (size_t j = 0; j < t.size(); ++j)
        t[j] = slope * (float) j;
    return t;
}

std::vector<float> wave (const SourceRig& rig)
{
    std::vector<float> v (rig.probe().psiRe().begin(), rig.probe().psiRe().end());
    v.insert (v.end(), rig.probe().psiIm().begin(), rig.probe().psiIm().end());
    return v;
}
} // namespace

// A table set is found only by the very values and scale it was made from, and the oldest
// set gives way to a new one.
TEST (PhaseTableMemo, FindsOnlyTheTablesMadeFromTheSameValuesAndScale)
{
    PhaseTableMemo memo;
    const Table values = ramp (0.25f), cosines = ramp (2.0f), sines = ramp (3.0f);
    Table gotCosines {}, gotSines {};
    EXPECT_FALSE (memo.find (values.data(), 0.5f, gotCosines.data(), gotSines.data()));

    memo.keep (values.data(), 0.5f, cosines.data(), sines.data());
    ASSERT_TRUE (memo.find (values.data(), 0.5f, gotCosines.data(), gotSines.data()));
    EXPECT_EQ (gotCosines, cosines);
    EXPECT_EQ (gotSines, sines);

    Table changed = values;
    changed[511] = std::nextafter (changed[511], 1e9f);
    EXPECT_FALSE (memo.find (changed.data(), 0.5f, gotCosines.data(), gotSines.data()));
    EXPECT_FALSE (memo.find (values.data(), std::nextafter (0.5f, 1.0f), gotCosines.data(), gotSines.data()));
    memo.keep (values.data(), 0.0f, cosines.data(), sines.data());
    EXPECT_FALSE (memo.find (values.data(), -0.0f, gotCosines.data(), gotSines.data())); // another sign of zero
    EXPECT_FALSE (memo.find (values.data(), std::nanf (""), gotCosines.data(), gotSines.data()));

    for (int k = 1; k < PhaseTableMemo::numSlots; ++k)
        memo.keep (values.data(), (float) k, cosines.data(), sines.data());
    EXPECT_FALSE (memo.find (values.data(), 0.5f, gotCosines.data(), gotSines.data())); // the oldest went
    EXPECT_TRUE (memo.find (values.data(), 0.0f, gotCosines.data(), gotSines.data()));
}

// Sources that share a memo step exactly as they would alone: those that step alike copy
// each other's tables, one with another field and step size between them finds its own.
TEST (PhaseTableMemo, SourcesThatShareItStepExactlyAsAlone)
{
    auto field = [] (float depth) { return [=] (int j) { return -depth * std::sin (0.031f * (float) j) - 3.0f; }; };
    struct Voice
    {
        SourceRig rig;
        bool shares;
        float depth;
        float speed;
    };
    std::array<Voice, 5> voices { Voice { {}, true, 20.0f, 0.3f }, Voice { {}, true, 20.0f, 0.3f },
                                  Voice { {}, true, 9.0f, 0.17f }, Voice { {}, false, 20.0f, 0.3f },
                                  Voice { {}, false, 9.0f, 0.17f } };
    PhaseTableMemo memo;
    for (auto& v : voices)
    {
        v.rig.setInitialWave (gaussianPart (200.0f, 14.0f, 0.3f, false), gaussianPart (200.0f, 14.0f, 0.3f, true));
        v.rig.setField (field (v.depth), 3); // a field object of its own, with equal values
        v.rig.loadInitialWave();
        if (v.shares)
            v.rig.source->sharePhaseTables (memo);
    }

    // The step size moves every step, so the tables are made anew each time.
    for (int step = 0; step < 60; ++step)
        for (auto& v : voices)
        {
            v.rig.probe().dt() = v.speed * (1.0f + 0.2f * std::sin (0.3f * (float) step));
            v.rig.source->runSimulationAll();
        }

    EXPECT_EQ (wave (voices[0].rig), wave (voices[3].rig));
    EXPECT_EQ (wave (voices[1].rig), wave (voices[3].rig));
    EXPECT_EQ (wave (voices[2].rig), wave (voices[4].rig));
    EXPECT_NE (wave (voices[0].rig), wave (voices[2].rig));
}
