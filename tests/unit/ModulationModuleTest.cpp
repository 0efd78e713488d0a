/*
 * Tests ModulationModule, which fills an array of modulation values for one voice, indexed by
 * source. noteOn sets the key, velocity and two spray values and restarts the LFOs and envelopes,
 * and processMods writes the controller, LFO and envelope values on each tick. The last test
 * drives every LFO mode and filter type through notes and ticks, and counts allocations on that
 * path.
 */
#include "processor/FilterModule.h"
#include "processor/ModulationModule.h"

#include "AllocationCounter.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>

namespace
{
using Values = std::array<float, ModulationModule::NumSources>;
}

TEST (ModulationModule, NoteValuesAndControllers)
{
    ModulationModule mods;
    mods.prepareToPlay (44100.0, 100);
    Values v {};

    struct Case
    {
        int note, velocity;
        float key, vel;
    };
    // Key and velocity map 0..127 onto -1..1 as (n - 63.5) / 63.5: note 64 gives 0.5 / 63.5 =
    // 0.007874, and velocity 100 gives 36.5 / 63.5 = 0.5748.
    const Case cases[] = { { 0, 0, -1.0f, -1.0f }, { 127, 127, 1.0f, 1.0f }, { 64, 100, 0.007874016f, 0.5748032f } };
    std::set<float> sprays;
    for (const auto& c : cases)
    {
        mods.noteOn (c.note, c.velocity, v.data());
        EXPECT_FLOAT_EQ (v[ModulationModule::Key], c.key);
        EXPECT_FLOAT_EQ (v[ModulationModule::Vel], c.vel);
        for (int s : { (int) ModulationModule::Spray1, (int) ModulationModule::Spray2 })
        {
            EXPECT_GE (v[(size_t) s], -1.0f);
            EXPECT_LT (v[(size_t) s], 1.0f);
            sprays.insert (v[(size_t) s]);
        }
    }
    // Three notes with two sprays each must give six distinct values, so each note draws new ones
    // and the two generators never repeat each other.
    EXPECT_EQ (sprays.size(), 6u); // new values at every note, from two generators

    mods.modWheel = 0.25f;
    mods.channelPressure = 0.5f;
    mods.slide = 0.75f;
    mods.notePressure = 1.0f;
    const Values atNoteOn = v;
    mods.processMods (v.data());
    EXPECT_EQ (v[ModulationModule::ModW], 0.25f);
    EXPECT_EQ (v[ModulationModule::After], 0.5f);
    EXPECT_EQ (v[ModulationModule::MSlide], 0.75f);
    EXPECT_EQ (v[ModulationModule::MPress], 1.0f);
    // From Spray1 through Vel, the noteOn values must survive processMods; the loop relies on
    // those four sources being numbered in a row.
    for (int s = ModulationModule::Spray1; s <= ModulationModule::Vel; ++s)
        EXPECT_EQ (v[(size_t) s], atNoteOn[(size_t) s]); // fixed for the note
}

TEST (ModulationModule, NoteOnRetriggersLfosAndEnvelopes)
{
    ModulationModule mods;
    mods.prepareToPlay (44100.0, 100);
    for (auto& lfo : mods.lfos)
    {
        lfo.phaseOffset = 0.25f;
        lfo.rateValue = 1.0f;
        // The modulation callback passes each base through unchanged.
        lfo.applyMods ([] (int, float base) { return base; });
    }
    mods.lfos[1].retrigger = false;
    mods.envs[0].attack = 0.0f;
    mods.envs[0].decay = 0.0f;
    mods.envs[0].sustain = 0.7f;
    // With zero attack and zero decay, Env1 reads the 0.7 sustain on the first tick.
    mods.envs[0].setADSRValues();

    Values v {};
    mods.noteOn (60, 100, v.data());
    mods.processMods (v.data());
    EXPECT_NEAR (v[ModulationModule::LFO1], 1.0f, 1e-6f); // sine from a quarter cycle
    EXPECT_NEAR (v[ModulationModule::LFO2], 0.0f, 1e-6f); // free running from phase 0
    EXPECT_EQ (v[ModulationModule::Env1], 0.7f);

    for (int i = 0; i < 7; ++i)
        mods.processMods (v.data());
    const float lfo2Before = mods.lfos[1].getPhase();
    mods.noteOff();
    EXPECT_EQ (mods.envs[0].getState(), ModEnv::Release);
    mods.noteOn (62, 100, v.data());
    // Retriggering puts LFO1 back at its 0.25 phase offset, while LFO2, with retrigger off, keeps
    // its phase.
    EXPECT_EQ (mods.lfos[0].getPhase(), 0.25f);
    EXPECT_EQ (mods.lfos[1].getPhase(), lfo2Before);
}

TEST (AudioPath, ModulationAndFiltersAllocateNothing)
{
    ModulationModule mods;
    FilterModule filter (0);
    mods.prepareToPlay (48000.0, 100);
    filter.prepareToPlay (48000.0);
    filter.enabled = true;
    for (auto& env : mods.envs)
    {
        // With endless repetitions and short stages, the envelopes keep cycling through every
        // tick.
        env.reps = ModEnv::endlessReps;
        env.attack = 0.001f;
        env.decay = 0.001f;
        env.setADSRValues();
    }
    float left[256] {}, right[256] {};
    for (int i = 0; i < 256; ++i)
        left[i] = right[i] = std::sin (0.1f * (float) i);
    float* channels[] = { left, right };
    juce::dsp::AudioBlock<float> block (channels, 2, 256);
    Values v {};
    // Adds 0.3 times v[0] to each base and clamps to 0..1, so the LFO and filter parameters move
    // on every tick.
    auto modulate = [&v] (int, float base) { return juce::jlimit (0.0f, 1.0f, base + 0.3f * v[0]); };

    {
        // This probe proves the counter sees a new/delete pair as one allocation; without it, a
        // count of 0 later would prove nothing.
        AllocationCounter::Scope probe; // the counter sees an allocation
        ::operator delete (::operator new (8));
        ASSERT_EQ (probe.count(), 1);
    }

    AllocationCounter::Scope allocations;
    // Each note changes the LFO mode, sync, tempo and filter type, so every mode and every filter
    // type comes up within the allocation scope.
    for (int note = 0; note < (int) ModLFO::NumModes * (int) FilterModule::NumTypes; ++note)
    {
        for (auto& lfo : mods.lfos)
        {
            lfo.mode = note % ModLFO::NumModes;
            lfo.sync = note % 2 == 0;
            lfo.setBpm (100.0f + (float) note);
        }
        filter.type = note % FilterModule::NumTypes;
        mods.noteOn (note % 128, 100, v.data());
        filter.reset (false);
        for (int tick = 0; tick < 20; ++tick)
        {
            mods.processMods (v.data());
            for (auto& lfo : mods.lfos)
                lfo.applyMods (modulate);
            filter.applyMods (modulate);
            filter.renderDSPBlock (block, 100);
        }
        mods.noteOff();
        filter.reset (true);
    }
    EXPECT_EQ (allocations.count(), 0);
}
