/*
 * Checks the collapse step of SourceModule and the particle generator it uses. Each test builds a
 * source through SourceRig, writes a wave with setWave, sets collapseMode and collapseShape, then
 * runs collapseTick, and valueMappingTick after it where the mapped output matters.
 * SourceModuleProbe opens the wave, the collapse copy, the scratch probability and the shaped
 * output, so results are read straight from those planes. The ParticleGenerator tests call
 * generateParticle directly and compare each shape with a reference worked out in doubles.
 */
#include "SourceModuleProbe.h"
#include "SourceRig.h"

#include "processor/CollapseStages.h"
#include "processor/Fft512.h"
#include "params/ParticleGenerator.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <complex>
#include <cstdint>
#include <functional>
#include <vector>

namespace
{
// Double precision so the references computed in doubles carry less rounding than the float code
// under test.
constexpr double pi = juce::MathConstants<double>::pi;

// Returns the index of the largest squared magnitude. The strict comparison keeps the earlier
// index on a tie, and an all-zero plane gives 0.
int peakOf (const SourceModule::Plane& re, const SourceModule::Plane& im)
{
    int best = 0;
    for (int j = 1; j < 512; ++j)
        if (re[(size_t) j] * re[(size_t) j] + im[(size_t) j] * im[(size_t) j]
            > re[(size_t) best] * re[(size_t) best] + im[(size_t) best] * im[(size_t) best])
            best = j;
    return best;
}

// std::hypot takes the magnitude without squaring, so a very large point does not overflow here.
float peakMagnitude (const SourceModule::Plane& re, const SourceModule::Plane& im)
{
    const int p = peakOf (re, im);
    return std::hypot (re[(size_t) p], im[(size_t) p]);
}

// Writes one complex value per grid point 0 to 511 into the source's wave planes, replacing
// whatever was there.
void setWave (SourceModule& s, const std::function<std::complex<float> (int)>& wave)
{
    SourceModuleProbe probe (s);
    for (int j = 0; j < 512; ++j)
    {
        const auto v = wave (j);
        probe.psiRe()[(size_t) j] = v.real();
        probe.psiIm()[(size_t) j] = v.imag();
    }
}

// exp(-d^2/800) e^(ikd): a packet whose probability is exp(-d^2/sigma^2) with sigma 20.
std::complex<float> packetAt (int j, float centre, float amplitude, float k)
{
    // The distance is not wrapped round the grid, so a caller that wants a packet across the ends
    // must pass a wrapped index, as the edge test does.
    const float d = (float) j - centre;
    return amplitude * std::exp (-d * d / 800.0f) * std::polar (1.0f, k * d);
}
} // namespace

TEST (Collapse, PositionCollapseReproducesAGaussianPacket)
{
    SourceRig rig;
    auto& s = *rig.source;
    SourceModuleProbe probe (s);
    setWave (s, [] (int j) { return packetAt (j, 100.0f, 1.0f, 0.3f); });
    // The estimate reads a probability plane, not the wave, so the lambda fills the scratch plane
    // with re squared plus im squared and hands back its data. For this packet the probability is
    // exp(-d^2/400), which gives sigma 20.
    EXPECT_NEAR (s.estimateLocalSigmaFromProbPeak (
                     100,
                     [&] {
                         for (int j = 0; j < 512; ++j)
                             probe.scratch()->prob[(size_t) j] = probe.psiRe()[(size_t) j] * probe.psiRe()[(size_t) j]
                                                                 + probe.psiIm()[(size_t) j]
                                                                       * probe.psiIm()[(size_t) j];
                         return probe.scratch()->prob.data();
                     }()),
                 20.0f, 1e-3f);

    s.collapseMode = Constants::collapsePosition;
    // With the sine shape the generated packet is a Gaussian times a complex exponential, the same
    // form as the wave, so the copy can match the wave point by point.
    s.collapseShape = Utilities::sineParticle;
    s.runSimulationTick (SourceModule::collapseTick);
    ASSERT_TRUE (probe.collapseActive());
    for (int j = 0; j < 512; ++j)
    {
        ASSERT_NEAR (probe.collapseRe()[(size_t) j], probe.psiRe()[(size_t) j], 2e-4f) << j;
        ASSERT_NEAR (probe.collapseIm()[(size_t) j], probe.psiIm()[(size_t) j], 2e-4f) << j;
    }
}

TEST (Collapse, PacketSitsOnTheProbabilityPeakAndReplacesWhatIsPlayed)
{
    SourceRig rig;
    auto& s = *rig.source;
    SourceModuleProbe probe (s);
    // A broad weak bump and a stronger one; the packet goes to the stronger one's peak.
    setWave (s, [] (int j) {
        // The bump at 350, exp(-((j-350)/6)^2) with weight 0.9, has the higher peak than the 0.5
        // packet at 100, so the collapse must choose 350.
        return packetAt (j, 100.0f, 0.5f, 0.0f)
               + 0.9f * std::exp (-std::pow (((float) j - 350.0f) / 6.0f, 2.0f)) * std::polar (1.0f, -0.2f * (float) j);
    });
    // Taken before the ticks, so the test can later show the collapse writes only its own copy.
    const auto waveRe = probe.psiRe();
    s.collapseMode = Constants::collapsePosition;
    s.runSimulationTick (SourceModule::collapseTick);
    // Runs after collapseTick so the mapping reads the collapse copy while it is active.
    s.runSimulationTick (SourceModule::valueMappingTick);

    EXPECT_EQ (peakOf (probe.collapseRe(), probe.collapseIm()), 350);
    EXPECT_NEAR (peakMagnitude (probe.collapseRe(), probe.collapseIm()), 0.9f, 1e-4f) << "peak matched to the wave's";
    EXPECT_NEAR (probe.collapseRe()[100], 0.0f, 1e-6f) << "the other bump is gone";
    EXPECT_EQ (probe.psiRe(), waveRe) << "the wave itself is untouched";
    // The shaped output equals the copy's probability at each point checked, which shows the
    // mapping used the copy and not the wave.
    for (int j : { 100, 340, 350 })
        EXPECT_FLOAT_EQ (probe.shapedLeft()[(size_t) j],
                         probe.collapseRe()[(size_t) j] * probe.collapseRe()[(size_t) j]
                             + probe.collapseIm()[(size_t) j] * probe.collapseIm()[(size_t) j]);

    // Off again: the next step reads the wave and leaves the copy alone.
    s.collapseMode = Constants::collapseOff;
    // Filling the copy with 42 shows whether a step with collapse off writes to it.
    probe.collapseRe().fill (42.0f);
    s.runSimulationTick (SourceModule::collapseTick);
    s.runSimulationTick (SourceModule::valueMappingTick);
    EXPECT_FALSE (probe.collapseActive());
    EXPECT_EQ (probe.collapseRe()[0], 42.0f);
    EXPECT_FLOAT_EQ (probe.shapedLeft()[100],
                     probe.psiRe()[100] * probe.psiRe()[100] + probe.psiIm()[100] * probe.psiIm()[100]);
}

// The angle wrapped into [-pi, pi) by the remainder, to the bit, within one turn (where no
// remainder needs computing) and beyond.
TEST (Collapse, PrincipalAngleIsTheRemainderOfATurn)
{
    // A float pi hides the double one above, so the reference computes in the same type as
    // principalAngle.
    const float pi = juce::MathConstants<float>::pi;
    const float twoPi = juce::MathConstants<float>::twoPi;
    // Reference wrap into [-pi, pi). fmod keeps the sign of x + pi, so a negative remainder is
    // moved up a turn: x = 4 gives 4 + pi - 2pi - pi, about -2.283; x = -4 gives about 2.283.
    auto byRemainder = [=] (float x) {
        float r = std::fmod (x + pi, twoPi);
        if (r < 0.0f)
            r += twoPi;
        return r - pi;
    };
    // Signed zeros, both bounds, whole and odd turns, large angles and not a number.
    std::vector<float> angles { 0.0f, -0.0f, pi, -pi, twoPi, -twoPi, 3 * pi, -3 * pi, 1e6f, -1e6f, std::nanf ("") };
    // Steps up to about 9.42 either way, so angles inside one turn and up to one and a half turns
    // beyond are covered.
    for (int k = -2000; k <= 2000; ++k)
        angles.push_back (0.00471f * (float) k);
    for (const float x : angles)
    {
        const float wrapped = SourceModule::principalAngle (x);
        // Compared by bits, so a result of -0 where the reference gives +0 would fail.
        ASSERT_EQ (std::bit_cast<std::uint32_t> (wrapped), std::bit_cast<std::uint32_t> (byRemainder (x))) << x;
    }
}

TEST (Collapse, WidthEstimatesAtTheirLimits)
{
    SourceRig rig;
    auto& s = *rig.source;
    std::vector<float> prob (512, 0.3f);
    EXPECT_FLOAT_EQ (s.estimateLocalSigmaFromProbPeak (200, prob.data()), 257.0f)
        << "flat: no curvature, no half maximum";

    std::fill (prob.begin(), prob.end(), 0.0f);
    prob[40] = 1.0f;
    EXPECT_FLOAT_EQ (s.estimateLocalSigmaFromProbPeak (40, prob.data()), 2.0f) << "a lone point: the lower clamp";

    // A peak at 0 reads its left neighbour at 511.
    for (int j = 0; j < 512; ++j)
    {
        // Indices from 256 up count as negative distances, so the peak at 0 is symmetric across
        // the grid's ends; exp(-d^2/100) is a width of 10 in the exp(-d^2/sigma^2) form.
        const int d = j < 256 ? j : j - 512;
        prob[(size_t) j] = std::exp (-(float) (d * d) / 100.0f);
    }
    EXPECT_NEAR (s.estimateLocalSigmaFromProbPeak (0, prob.data()), 10.0f, 1e-2f);
}

// The unit gain at the narrowest width comes from a table made at start-up; it must be the
// stage's value for every centre, those beyond the grid's ends included.
TEST (Collapse, UnitGainAtTheNarrowestWidthIsTheStages)
{
    // Centres run more than a whole grid past each end, so the table lookup is checked wherever a
    // centre may land.
    for (int centre = -520; centre < 1030; ++centre)
        ASSERT_EQ (std::bit_cast<std::uint32_t> (SourceModule::computeGaussianL2UnitGain (centre, 2.0f, 512)),
                   std::bit_cast<std::uint32_t> (Utilities::collapseStages().gaussianL2UnitGain (centre, 2.0f, 512)))
            << centre;
}

TEST (Collapse, EdgesGainCapAndSilence)
{
    {
        // Peak at index 0: the packet's left half is cut off, not wrapped to the far end.
        SourceRig rig;
        auto& s = *rig.source;
        SourceModuleProbe probe (s);
        // The wrapped index centres the packet at 0 and spreads it over both ends: at 505 the
        // distance is -7, so the wave there is exp(-49/800), about 0.94.
        setWave (s, [] (int j) { return packetAt (j < 256 ? j : j - 512, 0.0f, 1.0f, 0.0f); });
        s.collapseMode = Constants::collapsePosition;
        s.runSimulationTick (SourceModule::collapseTick);
        EXPECT_EQ (peakOf (probe.collapseRe(), probe.collapseIm()), 0);
        EXPECT_GT (probe.psiRe()[505], 0.9f);
        EXPECT_NEAR (probe.collapseRe()[505], 0.0f, 1e-12f);
        EXPECT_NEAR (probe.collapseRe()[5], probe.psiRe()[5], 1e-4f);
    }
    {
        // A single loud point: width 2, and the gain stops at 8, below the wave's peak.
        SourceRig rig;
        auto& s = *rig.source;
        SourceModuleProbe probe (s);
        setWave (s, [] (int j) { return std::complex<float> (j == 300 ? 10.0f : 0.0f, 0.0f); });
        s.collapseMode = Constants::collapsePosition;
        s.runSimulationTick (SourceModule::collapseTick);
        // By the definition the stages follow, at width 2 each point's square is exp(-d^2/4);
        // those sum to about 3.545, so the unit gain is about 0.531 and the capped peak about
        // 4.25, under the wave's 10.
        const float unitGain = SourceModule::computeGaussianL2UnitGain (300, 2.0f, 512);
        EXPECT_NEAR (peakMagnitude (probe.collapseRe(), probe.collapseIm()), 8.0f * unitGain, 1e-5f);
        EXPECT_LT (8.0f * unitGain, 10.0f);
    }
    {
        // Silence stays silence, and a point that is not finite enters the copy as 0 instead
        // of spreading through the momentum transforms.
        SourceRig rig;
        auto& s = *rig.source;
        SourceModuleProbe probe (s);
        s.collapseMode = Constants::collapsePosition;
        s.runSimulationTick (SourceModule::collapseTick);
        // Compared as whole planes: every point of the copy must equal the silent wave.
        EXPECT_EQ (probe.collapseRe(), probe.psiRe());
        setWave (s, [] (int j) { return packetAt (j, 256.0f, 1.0f, 0.2f); });
        probe.psiRe()[10] = std::numeric_limits<float>::infinity();
        probe.psiIm()[10] = std::numeric_limits<float>::quiet_NaN();
        for (int mode : { Constants::collapsePosition, Constants::collapseMomentum })
        {
            s.collapseMode = mode;
            s.runSimulationTick (SourceModule::collapseTick);
            EXPECT_TRUE (std::all_of (probe.collapseRe().begin(), probe.collapseRe().end(), [] (float v) {
                return std::isfinite (v);
            })) << mode;
            // A peak magnitude of 1 shows the packet is sized from the finite packet and not from
            // the bad point at 10.
            EXPECT_NEAR (peakMagnitude (probe.collapseRe(), probe.collapseIm()), 1.0f, 1e-3f) << mode;
        }
    }
}

TEST (Collapse, NoiseShapeDrawsAFreshPacketEachTime)
{
    SourceRig rig;
    auto& s = *rig.source;
    SourceModuleProbe probe (s);
    setWave (s, [] (int j) { return packetAt (j, 256.0f, 1.0f, 0.1f); });
    s.collapseMode = Constants::collapsePosition;
    s.collapseShape = Utilities::noiseParticle;
    s.runSimulationTick (SourceModule::collapseTick);
    // A copy of the plane, taken before the second tick overwrites it.
    const auto first = probe.collapseRe();
    s.runSimulationTick (SourceModule::collapseTick);
    EXPECT_NE (probe.collapseRe(), first);
}

TEST (Collapse, MomentumCollapseOfAPlaneWaveGivesANarrowSpectralPacket)
{
    SourceRig rig;
    auto& s = *rig.source;
    SourceModuleProbe probe (s);
    // Exactly 5 cycles over the 512 points, so all of the plane wave's energy lies in bin 5.
    setWave (s, [] (int j) { return std::polar (1.0f, (float) (2.0 * pi * 5.0 * j / 512.0)); });
    s.collapseMode = Constants::collapseMomentum;
    s.runSimulationTick (SourceModule::collapseTick);

    std::vector<std::complex<float>> in (512), spectrum (512);
    for (int j = 0; j < 512; ++j)
        in[(size_t) j] = { probe.collapseRe()[(size_t) j], probe.collapseIm()[(size_t) j] };
    Fft512().perform (in.data(), spectrum.data(), false);
    const auto magnitude = [&] (int bin) { return std::abs (spectrum[(size_t) bin]); };
    const int strongest = (int) (std::max_element (spectrum.begin(), spectrum.end(),
                                                   [] (auto a, auto b) { return std::abs (a) < std::abs (b); })
                                 - spectrum.begin());
    EXPECT_EQ (strongest, 5);
    // Width 2 bins: exp(-d^2/8) over the bins.
    EXPECT_NEAR (magnitude (7) / magnitude (5), std::exp (-0.5), 1e-3);
    EXPECT_NEAR (magnitude (3) / magnitude (5), std::exp (-0.5), 1e-3);
    // The packet's peak is matched to the plane wave's magnitude of 1.
    EXPECT_NEAR (peakMagnitude (probe.collapseRe(), probe.collapseIm()), 1.0f, 1e-4f);
}

TEST (ParticleGenerator, EveryShapeFollowsItsEnvelopeAndPhase)
{
    Utilities::ParticleSpec spec;
    spec.centre = 200.3f;
    spec.wavenumber = 0.37f;
    spec.width = 15.0f;
    spec.amplitude = 0.8f;
    spec.imagPhase = 0.4f;

    // Each shape in a form of its own: w(x) is the angle wrapped into (-pi, pi].
    auto wrap = [] (double x) {
        // std::remainder gives [-pi, pi]; moving -pi to pi makes the range (-pi, pi].
        double r = std::remainder (x, 2.0 * pi);
        return r <= -pi ? r + 2.0 * pi : r;
    };
    // Zero counts as positive.
    auto sign = [] (double x) { return x < 0.0 ? -1.0 : 1.0; };
    using Shape = std::function<double (double theta, double d, double sigma, bool imaginary)>;
    // Indexed by shape number; a nullptr entry gets only the envelope check in the loop below.
    const Shape shapes[] = {
        [] (double t, double, double, bool im) { return im ? std::sin (t) : std::cos (t); },
        [=] (double t, double, double, bool im) { return wrap (im ? t + pi / 2 : t) / pi; },
        [] (double t, double, double, bool im) { return 2.0 / pi * std::acos (std::cos (im ? t + pi / 2 : t)) - 1.0; },
        [=] (double t, double, double, bool im) { return im ? sign (std::sin (t)) : sign (std::cos (t)); },
        nullptr,
        [] (double t, double d, double, bool im) {
            return im ? std::sin (t + 0.005 * d * d) : std::cos (t + 0.005 * d * d);
        },
        [] (double t, double d, double, bool im) {
            const double jump = d < 0 ? 0.0 : pi;
            return im ? std::sin (t + jump) : std::cos (t + jump);
        },
        [] (double t, double d, double sg, bool im) {
            // The phase offset swings between -pi and pi as cos(2d/sigma) varies with distance.
            const double lobe = pi * std::cos (2 * d / sg);
            return im ? std::sin (t + lobe) : std::cos (t + lobe);
        },
        nullptr, // its sign comes from the real angle; checked below
        [=] (double t, double d, double sg, bool) {
            // The angle is advanced by d/sigma before wrapping, so x lies in (-1, 1] and 1 - 2x^2
            // lies in [-1, 1].
            const double x = wrap (t + d / sg) / pi;
            return 1.0 - 2.0 * x * x;
        },
        [=] (double t, double d, double sg, bool) {
            const double x = wrap (t + d / sg) / pi;
            return x * (2.0 - std::abs (x));
        },
    };

    std::vector<float> re (512), im (512);
    // Without a phase between the parts (the collapse's packets) as well.
    for (int run = 0; run < 2 * Utilities::numParticleShapes; ++run)
    {
        const int shape = run % Utilities::numParticleShapes;
        spec.shape = shape;
        spec.imagPhase = run < Utilities::numParticleShapes ? 0.4f : 0.0f;
        // A fresh source with the same seed for every run, so random shapes see the same draws
        // each pass.
        juce::Random random (1234);
        Utilities::generateParticle (re.data(), im.data(), spec, random);
        for (int j = 0; j < 512; ++j)
        {
            const double d = j - (double) spec.centre;
            // Both parts must stay inside this Gaussian envelope at every point, whatever the
            // shape.
            const double envelope = spec.amplitude * std::exp (-d * d / (2.0 * spec.width * spec.width));
            const double theta = spec.wavenumber * d;
            const double thetaIm = theta + spec.imagPhase;
            ASSERT_LE (std::abs (re[(size_t) j]), envelope + 1e-6) << "shape " << shape << " at " << j;
            ASSERT_LE (std::abs (im[(size_t) j]), envelope + 1e-6) << "shape " << shape << " at " << j;
            if (shape == Utilities::phaseFlipParticle)
            {
                // The sign of sin(theta) flips the whole value, while the angle itself is advanced
                // by d/width.
                const double flip = sign (std::sin (theta));
                ASSERT_NEAR (re[(size_t) j], flip * envelope * std::cos (theta + d / spec.width), 2e-5);
                ASSERT_NEAR (im[(size_t) j], flip * envelope * std::sin (thetaIm + d / spec.width), 2e-5);
            }
            else if (shapes[shape] != nullptr && std::abs (std::remainder (theta, pi)) > 1e-3
                     && std::abs (std::remainder (thetaIm + pi / 2, pi)) > 1e-3)
            {
                // (Points right at a discontinuity of ramp or square are skipped.)
                ASSERT_NEAR (re[(size_t) j], envelope * shapes[shape](theta, d, spec.width, false), 2e-5)
                    << "shape " << shape << " at " << j;
                ASSERT_NEAR (im[(size_t) j], envelope * shapes[shape](thetaIm, d, spec.width, true), 2e-5)
                    << "shape " << shape << " at " << j;
            }
        }
    }

    // Anchors: Tri is -1 at phase 0 and +1 at pi, its imaginary part 0 at phase 0; Alt Lobes
    // starts inverted; Logistic peaks at its centre. With k = 0 the phase is 0 everywhere.
    spec.centre = 256.0f;
    // With k = 0 and no phase between the parts, theta is 0 at every point, so each anchor reads
    // the shape at phase 0.
    spec.wavenumber = 0.0f;
    spec.imagPhase = 0.0f;
    struct Anchor
    {
        int shape;
        float re, im;
    };
    // The amplitude stays 0.8 from above, so the ramp's imaginary part is 0.8 times wrap(pi/2)/pi,
    // which is 0.4, and logistic gives 0.8 times (1 - 0), which is 0.8.
    for (const auto a :
         { Anchor { Utilities::triParticle, -0.8f, 0.0f }, Anchor { Utilities::altLobesParticle, -0.8f, 0.0f },
           Anchor { Utilities::logisticParticle, 0.8f, 0.8f }, Anchor { Utilities::rampParticle, 0.0f, 0.4f } })
    {
        spec.shape = a.shape;
        Utilities::generateParticle (re.data(), im.data(), spec);
        EXPECT_NEAR (re[256], a.re, 1e-6f) << a.shape;
        EXPECT_NEAR (im[256], a.im, 1e-6f) << a.shape;
    }
    spec.shape = Utilities::triParticle;
    // A phase of pi puts the imaginary angle at 3pi/2; acos(cos(3pi/2)) is pi/2, so the triangle
    // gives 0 there as well.
    spec.imagPhase = (float) pi;
    Utilities::generateParticle (re.data(), im.data(), spec);
    EXPECT_NEAR (im[256], 0.0f, 1e-6f);
}

// Beyond its reach a packet's values are zeros, but zeros with the wave's sign, which the
// "Angle" mapping turns into +-1: narrow packets (a width whose reciprocal is exact and one whose
// is not), slow and fast waves, with and without a phase between the parts, under a positive and
// a negative amplitude. Points where the wave is too close to 0 for a reference in doubles to
// tell its sign are left out.
TEST (ParticleGenerator, ZerosBeyondTheReachKeepTheWavesSign)
{
    auto wrap = [] (double x) {
        double r = std::remainder (x, 2.0 * pi);
        return r <= -pi ? r + 2.0 * pi : r;
    };
    // The reference forms: 1 - 2x^2 for logistic and x(2 - |x|) for the skew saw, with x the
    // wrapped angle over pi.
    auto wave = [&] (int shape, double angle) {
        const double x = wrap (angle) / pi;
        return shape == Utilities::logisticParticle ? 1.0 - 2.0 * x * x : x * (2.0 - std::abs (x));
    };
    std::vector<float> re (512), im (512);
    for (const int shape : { Utilities::logisticParticle, Utilities::skewSawParticle })
        for (const float width : { 2.0f, 2.5f })
            for (const float wavenumber : { 0.0f, 0.37f, -2.9f, 40.3f })
                for (const float phase : { 0.0f, 0.4f })
                    for (const float amplitude : { 0.8f, -0.5f })
                    {
                        Utilities::ParticleSpec spec;
                        spec.centre = 100.0f;
                        spec.width = width;
                        spec.wavenumber = wavenumber;
                        spec.imagPhase = phase;
                        spec.amplitude = amplitude;
                        spec.shape = shape;
                        Utilities::generateParticle (re.data(), im.data(), spec);
                        for (int j = 0; j < 512; ++j)
                        {
                            const double d = j - 100.0;
                            // From 60 points out the envelope underflows to 0 in float: at width
                            // 2.5 it is exp(-3600/12.5), which is exp(-288), far below the
                            // smallest subnormal, about exp(-103).
                            if (std::abs (d) < 60.0)
                                continue;
                            // The wavenumber product is rounded in float before widening, and
                            // d/width is then added in double.
                            const double angle = (double) (wavenumber * (float) d) + d / width;
                            for (const auto& [value, partAngle] :
                                 { std::pair { re[(size_t) j], angle }, std::pair { im[(size_t) j], angle + phase } })
                            {
                                const double expected = wave (shape, partAngle);
                                const bool nearWrap = std::abs (std::abs (wrap (partAngle)) - pi) < 1e-3;
                                // Skips points whose expected value is within 1e-3 of 0, or whose
                                // angle is within 1e-3 of the wrap point, since the double
                                // reference cannot tell the sign there.
                                if (std::abs (expected) < 1e-3 || nearWrap)
                                    continue;
                                ASSERT_EQ (value, 0.0f) << shape << " at " << j;
                                // The zero's sign bit is set when exactly one of the wave and the
                                // amplitude is negative.
                                ASSERT_EQ (std::signbit (value), (expected < 0.0) != (amplitude < 0.0f))
                                    << "shape " << shape << " width " << width << " k " << wavenumber << " phase "
                                    << phase << " amplitude " << amplitude << " at " << j;
                            }
                        }
                    }
}

TEST (ParticleGenerator, NoiseIsDrawnFromTheRandomSourceAndBadInputGivesSilence)
{
    Utilities::ParticleSpec spec;
    spec.shape = Utilities::noiseParticle;
    std::vector<float> a (512), b (512), c (512), im (512);
    // Two sources with seed 7 must give identical noise, and seed 8 must give different noise.
    juce::Random first (7), same (7), other (8);
    Utilities::generateParticle (a.data(), im.data(), spec, first);
    Utilities::generateParticle (b.data(), im.data(), spec, same);
    Utilities::generateParticle (c.data(), im.data(), spec, other);
    EXPECT_EQ (a, b);
    EXPECT_NE (a, c);

    // A packet near the grid start is cut off there: the far end stays silent.
    spec.shape = Utilities::sineParticle;
    spec.centre = 3.0f;
    Utilities::generateParticle (a.data(), im.data(), spec);
    // Index 511 would sit 4 points from the centre if the packet wrapped, so a zero there shows it
    // is cut off.
    EXPECT_EQ (a[511], 0.0f);
    EXPECT_FLOAT_EQ (a[3], 1.0f);

    // Shapes 11 and -1 and widths 0 and not a number; filling with 5 first shows that every point
    // is actually written to 0.
    for (const auto& bad :
         { std::pair { 11, 20.0f }, std::pair { -1, 20.0f }, std::pair { 0, 0.0f }, std::pair { 0, std::nanf ("") } })
    {
        spec.shape = bad.first;
        spec.width = bad.second;
        std::fill (a.begin(), a.end(), 5.0f);
        Utilities::generateParticle (a.data(), im.data(), spec);
        EXPECT_TRUE (std::all_of (a.begin(), a.end(), [] (float v) { return v == 0.0f; }))
            << bad.first << " " << bad.second;
    }
}
