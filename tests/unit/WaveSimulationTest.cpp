#include "AllocationCounter.h"
#include "SourceModuleProbe.h"
#include "SourceRig.h"
#include "SourceParamsProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
constexpr double twoPi = juce::MathConstants<double>::twoPi;

// A harmonic trap placed at `position`: the field falls by s x^2 with x = d/128 over d = -128..128.
std::function<float (int)> trapField (int position, float strength)
{
    return [=] (int j) {
        int d = j - position;
        if (d > 256)
            d -= 512;
        if (d < -256)
            d += 512;
        if (d < -128 || d > 128)
            return 0.0f;
        const float x = (float) d / 128.0f;
        return -strength * x * x;
    };
}

std::vector<float> snapshot (SourceModule& s)
{
    SourceModuleProbe probe (s);
    std::vector<float> v (probe.psiRe().begin(), probe.psiRe().end());
    v.insert (v.end(), probe.psiIm().begin(), probe.psiIm().end());
    return v;
}
} // namespace

TEST (WaveSimulation, NormStaysConstantInWrapModeOverThousandsOfSteps)
{
    SourceRig rig;
    rig.setInitialWave (gaussianPart (200.0f, 12.0f, 0.4f, false), gaussianPart (200.0f, 12.0f, 0.4f, true));
    rig.setField ([trap = trapField (256, 50.0f)] (int j) { return trap (j) - 6.0f * std::sin (0.2f * (float) j); }, 2);
    rig.loadInitialWave();
    auto& s = *rig.source;
    SourceModuleProbe probe (s);
    const double start = rig.norm();

    // A steady step size runs on the cached phase tables, a moving one on the direct path.
    probe.dt() = 0.3f;
    rig.runSteps (3000);
    EXPECT_NEAR (rig.norm() / start, 1.0, 1e-3);

    for (int step = 0; step < 1000; ++step)
    {
        probe.dt() = 0.3f + 0.1f * std::sin (0.05f * (float) step);
        s.runSimulationAll();
    }
    EXPECT_NEAR (rig.norm() / start, 1.0, 1e-3);
}

TEST (WaveSimulation, FreeGaussianPacketDriftsAndSpreadsAsTheorySays)
{
    // With no potential placed the packet moves at k0 x kinetic strength points per unit of
    // time and its spread grows as sigma0 sqrt(1 + (K t / (2 sigma0^2))^2).
    const float sigma0 = 10.0f, k0 = 0.3f, x0 = 150.0f;
    for (const float kinetic : { 1.0f, 0.5f })
    {
        SourceRig rig;
        rig.setInitialWave (gaussianPart (x0, sigma0, k0, false), gaussianPart (x0, sigma0, k0, true));
        rig.loadInitialWave();
        rig.probe().dt() = 0.5f;
        rig.probe().kineticValue() = kinetic;
        EXPECT_NEAR (rig.positionSpread(), sigma0, 0.01);

        const int steps = 400;
        rig.runSteps (steps);
        const double t = steps * 0.5;
        const double spread = sigma0 * std::sqrt (1.0 + std::pow (kinetic * t / (2.0 * sigma0 * sigma0), 2.0));
        EXPECT_NEAR (rig.meanPosition(), x0 + kinetic * k0 * t, 0.1) << "kinetic " << kinetic;
        EXPECT_NEAR (rig.positionSpread(), spread, 0.01 * spread) << "kinetic " << kinetic;
    }
}

TEST (WaveSimulation, PacketInHarmonicTrapOscillatesWithTheTrapPeriod)
{
    // Trap strength parameter 1 gives s = 49 + 1 = 50. With H = K p^2/2 + P s (x/128)^2 the
    // angular frequency is sqrt(2 K P s)/128, and one period takes 2 pi / (omega dt) steps.
    const float strength = 50.0f, dt = 0.25f;
    const double omega = std::sqrt (2.0 * strength) / 128.0;
    const double expectedPeriod = twoPi / (omega * dt);

    SourceRig rig;
    rig.setInitialWave (gaussianPart (286.0f, 6.0f, 0.0f, false), gaussianPart (286.0f, 6.0f, 0.0f, true));
    rig.setField (trapField (256, strength));
    rig.loadInitialWave();
    rig.probe().dt() = dt;

    // Times at which the mean position crosses the trap centre upwards, interpolated.
    std::vector<double> crossings;
    double previous = rig.meanPosition() - 256.0;
    for (int step = 1; step <= 800; ++step)
    {
        rig.source->runSimulationAll();
        const double now = rig.meanPosition() - 256.0;
        if (previous < 0.0 && now >= 0.0)
            crossings.push_back (step - 1 + previous / (previous - now));
        previous = now;
    }
    ASSERT_GE (crossings.size(), 2u);
    EXPECT_NEAR (crossings[1] - crossings[0], expectedPeriod, 0.005 * expectedPeriod);
}

TEST (WaveSimulation, ReplacedFieldTakesEffectAtTheNextHalfStep)
{
    // Two sources with the same steady step size: one has built its phase tables for another
    // field. Once both see the same new field and wave, their next steps must agree exactly.
    auto otherField = trapField (100, 20.0f);
    auto newField = trapField (300, 35.0f);
    SourceRig cached, fresh;
    for (auto* rig : { &cached, &fresh })
    {
        rig->setInitialWave (gaussianPart (256.0f, 15.0f, 0.2f, false), gaussianPart (256.0f, 15.0f, 0.2f, true));
        rig->setField (rig == &cached ? otherField : newField);
        rig->loadInitialWave();
        rig->probe().dt() = 0.2f;
        rig->runSteps (3);
    }
    cached.setField (newField);
    cached.probe().psiRe() = fresh.probe().psiRe();
    cached.probe().psiIm() = fresh.probe().psiIm();
    cached.runSteps (1);
    fresh.runSteps (1);
    EXPECT_EQ (snapshot (*cached.source), snapshot (*fresh.source));
}

TEST (WaveSimulation, ZeroOrNonFiniteStepFreezesTheWave)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        float dt;
        float kinetic;
    };
    for (const auto c :
         { Case { 0.0f, 1.0f }, Case { 0.3f, 0.0f }, Case { nan, 1.0f }, Case { inf, 1.0f }, Case { -inf, 1.0f } })
    {
        SourceRig rig;
        rig.setInitialWave (gaussianPart (256.0f, 20.0f, 0.3f, false), gaussianPart (256.0f, 20.0f, 0.3f, true));
        rig.setField (trapField (256, 30.0f));
        rig.loadInitialWave();
        auto& s = *rig.source;
        SourceModuleProbe probe (s);
        // Damping still acts on a frozen wave, but a step that is not finite must not damp.
        s.waveDamp = c.kinetic == 0.0f ? 0.0f : 1.0f;
        probe.dt() = c.dt;
        probe.kineticValue() = c.kinetic;
        s.calcWaveDamp();
        s.applyPendingSettings();
        const auto before = snapshot (s);
        rig.runSteps (3);
        EXPECT_EQ (snapshot (s), before) << "dt " << c.dt << " kinetic " << c.kinetic;

        // A sane step afterwards evolves the wave again, and nothing turned non-finite.
        probe.dt() = 0.3f;
        probe.kineticValue() = 1.0f;
        s.waveDamp = 0.0f;
        s.calcWaveDamp();
        s.applyPendingSettings();
        const double normBefore = rig.norm();
        rig.runSteps (5);
        EXPECT_NE (snapshot (s), before);
        EXPECT_NEAR (rig.norm() / normBefore, 1.0, 1e-4) << "dt " << c.dt;
    }
}

TEST (WaveSimulation, NonFinitePointsOfAStoredWaveLoadAsZero)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    auto broken = [=] (int j) { return j == 100 ? nan : j == 200 ? inf : 0.5f; };

    // From the initial wave, and from the newest voice's wave.
    for (const bool fromInitial : { true, false })
    {
        SourceRig rig;
        auto& s = *rig.source;
        SourceModuleProbe probe (s);
        if (fromInitial)
        {
            rig.setInitialWave (broken, broken);
            rig.loadInitialWave();
        }
        else
        {
            auto& buffer = SourceParamsProbe::voiceStates (rig.shared).getBuffer (0);
            for (int j = 0; j < 512; ++j)
                buffer.table (0)[j] = buffer.table (1)[j] = broken (j);
            s.legatoReinit = false;
            s.initializeWF (false);
        }
        EXPECT_EQ (probe.psiRe()[100], 0.0f);
        EXPECT_EQ (probe.psiIm()[200], 0.0f);
        EXPECT_EQ (probe.psiRe()[300], 0.5f);

        probe.dt() = 0.3f;
        rig.runSteps (4);
        EXPECT_TRUE (std::isfinite (rig.norm())) << "from initial " << fromInitial;
        EXPECT_GT (rig.norm(), 1.0);
    }
}

TEST (WaveSimulation, WaveLoaderChoosesItsSourceAndPublishesFreshStarts)
{
    struct Case
    {
        bool legato, fromInitial, force;
        bool expectInitial, expectPublish;
    };
    const Case cases[] = {
        { true, false, false, true, false },   // legato reinit: always the initial wave
        { false, true, false, true, true },    // first note: the initial wave, handed on at once
        { false, false, false, false, false }, // legato note: the newest voice's wave
        { false, false, true, true, false },   // auto reinit
    };
    for (const auto& c : cases)
    {
        SourceRig rig;
        rig.setInitialWave ([] (int j) { return 0.001f * (float) j; }, [] (int) { return -0.25f; });
        auto& latest = SourceParamsProbe::voiceStates (rig.shared).getBuffer (0);
        std::fill (latest.table (0), latest.table (0) + 512, 0.75f);
        std::fill (latest.table (2), latest.table (2) + 512, 0.5f);
        auto& s = *rig.source;
        SourceModuleProbe probe (s);
        s.legatoReinit = c.legato;
        probe.startFromInitial() = c.fromInitial;
        s.initializeWF (c.force);

        EXPECT_FLOAT_EQ (probe.psiRe()[10], c.expectInitial ? 0.01f : 0.75f);
        EXPECT_EQ (rig.shared.getPublishVersion(), c.expectPublish ? 1 : 0);
        if (c.expectPublish)
        {
            const auto published = rig.shared.getLatestVoiceState();
            EXPECT_EQ (published, SourceParamsProbe::voiceStates (rig.shared).getHandle (0));
            EXPECT_EQ (SourceParamsProbe::voiceStates (rig.shared).getNextBufferIndex(), 1);
            EXPECT_FLOAT_EQ (published->table (0)[10], 0.01f);
            EXPECT_FLOAT_EQ (published->table (1)[10], -0.25f);
            EXPECT_EQ (published->table (2)[10], 0.0f);
        }
    }
}

TEST (WaveSimulation, LiveEditsLandAtTheEndOfTheNextStep)
{
    const float keep = -999.0f;
    struct Case
    {
        int kind;
        bool autoReinit;
        float expect100, expect101;
    };
    // The wave is 0.5 + 0.1i everywhere; the initial wave 0.25 everywhere; the payload carries
    // 2 + 3i at point 100 and the keep marker (overwrite) or 0 (add) elsewhere.
    const Case cases[] = {
        { 1, false, 2.0f, 0.5f },
        { 2, false, 2.5f, 0.5f },
        { 2, true, 2.25f, 0.25f }, // reinit first, then the edit on the fresh wave
    };
    for (const auto& c : cases)
    {
        SourceRig rig;
        auto& s = *rig.source;
        SourceModuleProbe probe (s);
        rig.setInitialWave ([] (int) { return 0.25f; }, [] (int) { return 0.25f; });
        probe.psiRe().fill (0.5f);
        probe.psiIm().fill (0.1f);
        probe.kineticValue() = 0.0f; // frozen, so only the edit changes the wave
        const float other = c.kind == 1 ? keep : 0.0f;
        rig.shared.postLiveEdit (
            c.kind, SourceRig::makeTables ([=] (int j) { return j == 100 ? 2.0f : other; },
                                           [=] (int j) { return j == 100 ? 3.0f : (c.kind == 1 ? 7.0f : 0.0f); }));
        s.queueLiveEdit (rig.shared.takeLiveEdit());
        // A newer edit posted meanwhile waits for the next hand-over.
        rig.shared.postLiveEdit (1, SourceRig::makeTables ([] (int) { return 9.0f; }, [] (int) { return 9.0f; }));
        probe.autoReinitDue() = c.autoReinit;
        SCOPED_TRACE (testing::Message() << "kind " << c.kind << " reinit " << c.autoReinit);

        for (int tick = 0; tick < SourceModule::reinitAndEditTick; ++tick)
            s.runSimulationTick (tick);
        EXPECT_EQ (probe.psiRe()[100], 0.5f) << "applied before the last tick";

        s.runSimulationTick (SourceModule::reinitAndEditTick);
        const float imBefore = c.autoReinit ? 0.25f : 0.1f;
        EXPECT_FLOAT_EQ (probe.psiRe()[100], c.expect100);
        EXPECT_FLOAT_EQ (probe.psiRe()[101], c.expect101);
        EXPECT_FLOAT_EQ (probe.psiIm()[100], c.kind == 1 ? 3.0f : imBefore + 3.0f);
        EXPECT_FLOAT_EQ (probe.psiIm()[101], imBefore) << "marked points keep both parts";
        EXPECT_EQ (probe.editKind(), 0);
        EXPECT_FALSE (probe.autoReinitDue());

        // Applied once: the next step leaves the wave alone.
        const auto after = snapshot (s);
        s.runSimulationAll();
        EXPECT_EQ (snapshot (s), after);
    }
}

TEST (WaveSimulation, EdgeModes)
{
    auto ramp = [] (int j) { return 1.0f + 0.01f * (float) j; };
    auto rampIm = [] (int j) { return -2.0f + 0.003f * (float) j; };
    struct Case
    {
        int mode;
        bool noisy, flip;
    };
    const Case cases[] = { { Constants::edgeWrap, false, true },    { Constants::edgeWrap, true, false },
                           { Constants::edgeMirror, false, false }, { Constants::edgeMirror, true, false },
                           { Constants::edgeScroll, false, false }, { Constants::edgeScroll, true, false } };
    for (const auto& c : cases)
    {
        SourceRig rig;
        auto& s = *rig.source;
        SourceModuleProbe probe (s);
        probe.kineticValue() = 0.0f;
        s.edgeMode = c.mode;
        s.dirtyEdges = c.noisy;
        s.flipEdges = c.flip;
        for (int j = 0; j < 512; ++j)
        {
            probe.psiRe()[(size_t) j] = ramp (j);
            probe.psiIm()[(size_t) j] = rampIm (j);
        }
        s.runSimulationTick (20);
        s.runSimulationTick (-1);
        s.runSimulationAll();
        const auto& re = probe.psiRe();
        const auto& im = probe.psiIm();
        SCOPED_TRACE (testing::Message() << "mode " << c.mode << " noisy " << c.noisy << " flip " << c.flip);

        // Points away from the edge zones never change.
        for (int j = 50; j < 460; ++j)
            ASSERT_EQ (re[(size_t) j], ramp (j));

        if (c.noisy && c.mode != Constants::edgeScroll)
        {
            // Wrap and Mirror with noise only scale the four end values by 0.9..1.
            for (int j : { 0, 511 })
            {
                EXPECT_GE (re[(size_t) j] / ramp (j), 0.9f - 1e-6f);
                EXPECT_LE (re[(size_t) j] / ramp (j), 1.0f);
            }
            EXPECT_EQ (re[1], ramp (1));
            EXPECT_EQ (re[510], ramp (510));
        }
        else if (c.mode == Constants::edgeWrap)
        {
            EXPECT_EQ (re[0], ramp (0));
            EXPECT_EQ (im[0], re[0]) << "flip copies the real end values";
            EXPECT_EQ (im[511], re[511]);
            EXPECT_EQ (im[1], rampIm (1));
        }
        else if (c.mode == Constants::edgeMirror)
        {
            EXPECT_EQ (re[19], ramp (20));
            EXPECT_EQ (re[0], ramp (39));
            EXPECT_EQ (re[511], ramp (472));
            EXPECT_FLOAT_EQ (re[20], 0.5f * (ramp (20) + ramp (21)));
            EXPECT_FLOAT_EQ (im[490], 0.5f * (rampIm (489) + rampIm (490)));
        }
        else if (c.noisy)
        {
            EXPECT_EQ (re[0], 0.0f);
            EXPECT_EQ (im[511], 0.0f);
            EXPECT_EQ (re[1], ramp (1));
        }
        else
        {
            EXPECT_EQ (re[0], 0.0f);
            EXPECT_EQ (im[511], 0.0f);
            EXPECT_EQ (re[19], ramp (19));
            EXPECT_EQ (re[492], ramp (492));
            EXPECT_LT (re[5], ramp (5));
        }
    }
}

TEST (WaveSimulation, WholeStepsAllocateNothing)
{
    SourceRig rig;
    rig.setInitialWave (gaussianPart (200.0f, 12.0f, 0.4f, false), gaussianPart (200.0f, 12.0f, 0.4f, true));
    rig.setField (trapField (256, 30.0f), 3);
    rig.loadInitialWave();
    auto& s = *rig.source;
    SourceModuleProbe probe (s);
    // Every stage busy: moving step size, collapse with random shape, two planes, band limit,
    // publication, noisy edges, an auto reinit and a live edit.
    probe.dt() = 0.3f;
    s.dirtyEdges = true;
    s.collapseMode = 2;
    s.collapseShape = 4;
    s.valueMode = 1;
    probe.stereoPlayback() = true;
    probe.unipolarValues() = false;
    probe.fmDepthValue() = 30.0f;
    probe.smoothValue() = 0.3f;
    s.ampMode = 4;
    s.compressThresholdDb = -10.0f;
    probe.widthValue() = 2.0f;
    probe.stepsValue() = 7;
    probe.warpValue() = 0.5f;
    probe.stretchValue() = -0.3f;
    s.edgeFade = 40;
    probe.sampleRate() = 48000.0f;
    probe.frequency() = 1000.0f;
    probe.isLatest() = true;
    const auto edit = SourceRig::makeEdit (
        2, [] (int) { return 0.01f; }, [] (int) { return 0.0f; });
    s.runSimulationAll(); // the first step builds the phase tables the next ones reuse

    AllocationCounter::Scope scope;
    for (int step = 0; step < 20; ++step)
    {
        probe.dt() = 0.3f + 0.01f * (float) (step % 3);
        probe.autoReinitDue() = step == 5;
        if (step == 7)
            s.queueLiveEdit (edit);
        s.runSimulationAll();
    }
    EXPECT_EQ (scope.count(), 0);
    EXPECT_EQ (rig.shared.getPublishVersion(), 21);
}
