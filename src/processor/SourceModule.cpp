#include "processor/SourceModule.h"

#include "params/SourceParams.h"

#include "dsp/FastMath.h"
#include "params/ParticleGenerator.h"
#include "processor/CollapseStages.h"
#include "processor/SplitStepRotations.h"
#include "dsp/WaveShaping.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;
constexpr float twoPi = juce::MathConstants<float>::twoPi;
constexpr float inverseSize = 0.001953125f; // 1/512
constexpr int lastPoint = SourceModule::gridSize - 1;

// The simulation's change test: NaN on either side counts as a change, and so does an
// infinity against anything but the same infinity (the relative test cannot see that).
bool differs (float a, float b, float tolerance) noexcept
{
    if (! std::isfinite (a) || ! std::isfinite (b))
        return ! (a == b);
    return std::abs (a - b) > tolerance * std::max ({ 1.0f, std::abs (a), std::abs (b) });
}

// Fills cosines and sines with the rotation tables of scale x values by `make`, or copies them
// from the memo when another source has made them already.
template <typename Make>
void rotationTables (PhaseTableMemo* memo, const float* values, float scale, float* cosines, float* sines,
                     Make make) noexcept
{
    if (memo != nullptr && memo->find (values, scale, cosines, sines))
        return;
    make();
    if (memo != nullptr)
        memo->keep (values, scale, cosines, sines);
}

// The packet's unit gain at the narrowest width, where most of the collapse's peaks put it, for
// every centre on the grid: made once while the program or plug-in loads. The plain build's stage
// gives the wide one's values to the bit, so either build's collapse may read it.
const auto unitGainsAtNarrowest = [] {
    std::array<float, SourceModule::gridSize> gains {};
    for (int centre = 0; centre < SourceModule::gridSize; ++centre)
        gains[(size_t) centre] = Utilities::baseline::collapseStages.gaussianL2UnitGain (centre, SourceModule::sigmaMin,
                                                                                         SourceModule::gridSize);
    return gains;
}();

// Stored waves and edits may hold anything; one bad point must not spread through the
// transforms into the whole wave.
void copyFinite (const float* src, float* dst) noexcept
{
    for (int j = 0; j < SourceModule::gridSize; ++j)
        dst[j] = std::isfinite (src[j]) ? src[j] : 0.0f;
}
} // namespace

SourceModule::SourceModule (SourceParams& params, int index) : sourceParams (&params), sourceIndex (index)
{
    modIn.fill (-1.0f);
    ampEnv.setSampleRate (44100.0);
    ampEnv.setParameters (ampParams.gather());
    for (int j = 0; j < gridSize; ++j)
    {
        const int bin = j <= gridSize / 2 ? j : j - gridSize;
        const float k = (float) bin * twoPi * inverseSize;
        kSquared[(size_t) j] = k * k;
    }
}

//==============================================================================
void SourceModule::runSimulationTick (int tick) noexcept
{
    switch (static_cast<Tick> (tick))
    {
        case firstPotentialHalfTick:
            beginSimulationBlock (dt * potentialValue, dt * kineticValue);
            processPotentialStep (psiRe.data(), psiIm.data());
            break;
        case forwardTransformTick:
            if (! kineticZero)
                simFft.performSplit (psiRe.data(), psiIm.data(), spectrumRe.data(), spectrumIm.data(), false);
            break;
        case kineticTick:
            // With the inverse transform's 1/512, which a power of two lets come first.
            applyKineticRotation (spectrumRe.data(), spectrumIm.data(), kSquared.data(), inverseSize);
            break;
        case inverseTransformTick:
            if (! kineticZero)
                simFft.performSplit (spectrumRe.data(), spectrumIm.data(), psiRe.data(), psiIm.data(), true);
            break;
        case edgesTick: applyEdges(); break;
        case secondPotentialHalfTick: processPotentialStep (psiRe.data(), psiIm.data()); break;
        case dampingTick: applyDamping(); break;
        case collapseTick: runCollapse(); break;
        case valueMappingTick: mapValues(); break;
        case frequencyModulationTick:
            Utilities::makeFrequencyModulationMap (fmMap, fmDepthValue, fmRatioValue);
            resamplePlanes (fmMap);
            break;
        case smoothingTick:
            if (stereoPlayback)
                Utilities::applySmoothing (shapedLeft.data(), shapedRight.data(), smoothValue);
            else
                Utilities::applySmoothing (shapedLeft.data(), smoothValue);
            break;
        case preGainAndAmpModeTick:
        {
            const Utilities::CompressorSettings compressor { compressThresholdDb, compressRatio, compressMakeup };
            Utilities::applyGainAndAmpMode (shapedLeft.data(), stereoPlayback ? shapedRight.data() : nullptr,
                                            preGainValue, ampMode, unipolarValues, compressor);
            break;
        }
        case peakWidthTick: forEachPlane ([this] (float* p) { Utilities::applyPeakWidth (p, widthValue); }); break;
        case stepsTick: forEachPlane ([this] (float* p) { Utilities::applySteps (p, stepsValue); }); break;
        case warpTick:
            Utilities::makeWarpMap (warpMap, warpValue);
            resamplePlanes (warpMap);
            break;
        case stretchTick:
            Utilities::makeStretchMap (stretchMap, stretchValue);
            resamplePlanes (stretchMap);
            break;
        case postGainTick:
            forEachPlane ([gain = postGain.load()] (float* p) { Utilities::applyGain (p, gain); });
            break;
        case edgeFadeTick:
            Utilities::makeEdgeFadeWeights (edgeFadeWeights, edgeFade.load());
            forEachPlane ([this] (float* p) { Utilities::applyEdgeFade (p, edgeFadeWeights); });
            break;
        case tableBuildTick: buildTables(); break;
        case reinitAndEditTick: applyReinitAndEdit(); break;
        default: break;
    }
}

void SourceModule::resamplePlanes (const Utilities::ResampleMap& map) noexcept
{
    if (stereoPlayback)
        Utilities::applyResampleStereo (shapedLeft.data(), shapedRight.data(), map);
    else
        Utilities::applyResample (shapedLeft.data(), scratch->prob.data(), map);
}

void SourceModule::runSimulationAll() noexcept
{
    for (int tick = 0; tick < ticksPerStep; ++tick)
        runSimulationTick (tick);
}

//==============================================================================
void SourceModule::initializeWF (bool force) noexcept
{
    const bool reinit = legatoReinit;
    if (force || reinit || startFromInitial)
    {
        const auto initial = sourceParams->getInitialWave();
        if (initial == nullptr)
            return;
        copyFinite (initial->table (0), psiRe.data());
        copyFinite (initial->table (1), psiIm.data());
        // A note that starts from the initial wave because no voice was sounding hands it on
        // at once, so that legato notes after it continue from it.
        if (! reinit && ! force)
            publish (nullptr);
        return;
    }

    const auto latest = sourceParams->getLatestVoiceState();
    if (latest == nullptr)
        return;
    copyFinite (latest->table (0), psiRe.data());
    copyFinite (latest->table (1), psiIm.data());
}

void SourceModule::publish (const float* shaped) noexcept
{
    sourceParams->publishVoiceState (psiRe.data(), psiIm.data(), shaped);
}

//==============================================================================
void SourceModule::beginSimulationBlock (float newPotentialDt, float newKineticDt) noexcept
{
    // A step that is not finite (Link Speed under an absurd host tempo, say) would make the
    // wave NaN for good and every later legato note would inherit it: it freezes the
    // evolution like a zero step instead.
    if (! std::isfinite (newKineticDt))
        newKineticDt = 0.0f;
    if (! std::isfinite (newPotentialDt))
        newPotentialDt = 0.0f;

    kineticDtChanged = differs (kineticDt, newKineticDt, 1e-4f);
    kineticDt = newKineticDt;
    kineticZero = newKineticDt == 0.0f;
    if (kineticZero)
        return;

    potentialDtChanged = differs (potentialDt, newPotentialDt, 1e-4f);
    potentialDt = newPotentialDt;
}

void SourceModule::processPotentialStep (float* re, float* im) noexcept
{
    if (kineticZero || sourceParams->getNumPotentials() == 0 || potentialDt == 0.0f)
        return;
    const auto field = sourceParams->getPotentialField();
    if (field == nullptr)
        return;
    const auto& v = *field;
    const auto& rotations = Utilities::splitStepRotations();

    // The table serves both half steps; while the step size moves it is made anew for each step.
    const bool stepMoved = potentialDt != cachedPotentialDt
                           && (potentialDtChanged || differs (potentialDt, cachedPotentialDt, 1e-4f));
    if (stepMoved || field != cachedField)
    {
        cachedField = field;
        cachedPotentialDt = potentialDt;
        const float scale = 0.5f * potentialDt;
        rotationTables (phaseTables, v.data(), scale, potCos.data(), potSin.data(),
                        [&] { rotations.makeRotation (v.data(), scale, potCos.data(), potSin.data(), gridSize); });
    }
    rotations.rotate (re, im, potCos.data(), potSin.data());
}

void SourceModule::applyKineticRotation (float* re, float* im, const float* kSquaredTable, float scale) noexcept
{
    if (kineticZero)
        return;
    const auto& rotations = Utilities::splitStepRotations();
    const float a = -0.5f * kineticDt;
    if (a != cachedKineticAngle && (kineticDtChanged || differs (a, cachedKineticAngle, 1e-4f)))
    {
        cachedKineticAngle = a;
        rotationTables (phaseTables, kSquaredTable, a, kinCos.data(), kinSin.data(), [&] {
            if (kSquaredTable == kSquared.data())
            {
                // k^2 is the same for a bin and its mirror: half the table, then its mirror image.
                rotations.makeRotation (kSquaredTable, a, kinCos.data(), kinSin.data(), gridSize / 2 + 4);
                for (int j = gridSize / 2 + 1; j < gridSize; ++j)
                {
                    kinCos[(size_t) j] = kinCos[(size_t) (gridSize - j)];
                    kinSin[(size_t) j] = kinSin[(size_t) (gridSize - j)];
                }
            }
            else
            {
                rotations.makeRotation (kSquaredTable, a, kinCos.data(), kinSin.data(), gridSize);
            }
        });
    }
    if (scale == 1.0f)
        rotations.rotate (re, im, kinCos.data(), kinSin.data());
    else
        rotations.rotateAndScale (re, im, kinCos.data(), kinSin.data(), scale);
}

void SourceModule::applyEdges() noexcept
{
    auto noisyEnds = [this] {
        const float g1 = 0.9f + 0.1f * random.nextFloat();
        const float g2 = 0.9f + 0.1f * random.nextFloat();
        psiRe[0] *= g1;
        psiIm[lastPoint] *= g1;
        psiRe[lastPoint] *= g2;
        psiIm[0] *= g2;
    };

    switch (edgeMode)
    {
        case Constants::edgeWrap:
            if (dirtyEdges)
                noisyEnds();
            break;
        case Constants::edgeMirror:
            if (dirtyEdges)
            {
                noisyEnds();
                break;
            }
            for (auto* x : { psiRe.data(), psiIm.data() })
            {
                const int w = mirrorWidth;
                for (int i = 0; i < w; ++i)
                {
                    x[i] = x[2 * w - 1 - i];
                    x[lastPoint - i] = x[gridSize - 2 * w + i];
                }
                const int m = std::min (w + 1, 510);
                const int n = std::max (510 - w, 1);
                const float seamW = (x[w] + x[w + 1]) * 0.5f;
                const float seamM = (x[m] + x[m + 1]) * 0.5f;
                const float seamEnd = (x[510 - w] + x[511 - w]) * 0.5f;
                const float seamN = (x[n - 1] + x[n]) * 0.5f;
                x[w] = seamW;
                x[m] = seamM;
                x[511 - w] = seamEnd;
                x[n] = seamN;
            }
            break;
        case Constants::edgeScroll:
            if (dirtyEdges)
            {
                psiRe[0] = psiRe[lastPoint] = psiIm[0] = psiIm[lastPoint] = 0.0f;
                break;
            }
            for (int i = 0; i < scrollFadeWidth; ++i)
            {
                const float u = (float) i / (float) (scrollFadeWidth - 1);
                const float w = (3.0f - 2.0f * u) * u * u;
                psiRe[(size_t) i] *= w;
                psiIm[(size_t) i] *= w;
                psiRe[(size_t) (lastPoint - i)] *= w;
                psiIm[(size_t) (lastPoint - i)] *= w;
            }
            break;
        default: break;
    }

    if (flipEdges)
    {
        psiIm[0] = psiRe[0];
        psiIm[lastPoint] = psiRe[lastPoint];
    }
}

void SourceModule::updateWaveDamp() noexcept
{
    // A time step that is not finite freezes the wave (see beginSimulationBlock); it must not
    // damp it to silence either.
    const float step = std::isfinite (dt) ? std::abs (dt) : 0.0f;
    dampFactor = std::max (0.0f, 1.0f - (step / 0.2f) * std::pow (waveDamp, 8.0f));
}

void SourceModule::applyDamping() noexcept
{
    if (! (dampFactor < 1.0f))
        return;
    for (int j = 0; j < gridSize; ++j)
    {
        psiRe[(size_t) j] *= dampFactor;
        psiIm[(size_t) j] *= dampFactor;
    }
}

void SourceModule::applyReinitAndEdit() noexcept
{
    if (autoReinitDue)
    {
        autoReinitDue = false;
        initializeWF (true);
    }

    if (editKind >= 1 && pendingEdit != nullptr && pendingEdit->payload != nullptr)
        applyLiveEdit (*pendingEdit->payload, editKind);
    editKind = 0;
    pendingEdit = nullptr;
}

void SourceModule::queueLiveEdit (EditPointer edit) noexcept
{
    if (edit == nullptr || edit->kind == Utilities::editNone)
        return;
    editKind = edit->kind;
    pendingEdit = std::move (edit);
}

void SourceModule::applyLiveEdit (const Utilities::WFTables& payload, int kind) noexcept
{
    const float* p = payload.table (0);
    const float* q = payload.table (1);
    auto finite = [] (float v) { return std::isfinite (v) ? v : 0.0f; };
    if (kind == Utilities::editOverwrite)
    {
        constexpr float marker = Utilities::editKeepMarker;
        for (int j = 0; j < gridSize; ++j)
        {
            const bool keep = std::abs (p[j] - marker) <= 1e-5f * std::max (-marker, std::abs (p[j]));
            if (! keep)
            {
                psiRe[(size_t) j] = finite (p[j]);
                psiIm[(size_t) j] = finite (q[j]);
            }
        }
    }
    else if (kind == Utilities::editAdd)
    {
        for (int j = 0; j < gridSize; ++j)
        {
            psiRe[(size_t) j] += finite (p[j]);
            psiIm[(size_t) j] += finite (q[j]);
        }
    }
}

int SourceModule::wrapIndex (int i, int n) noexcept
{
    const int r = i % n;
    return r < 0 ? r + n : r;
}

float SourceModule::principalAngle (float x) noexcept
{
    // The remainder of a value smaller than the divisor is the value itself: the angles of
    // atan2 (the collapse's phase steps) need no call.
    const float shifted = x + pi;
    float r = std::abs (shifted) < twoPi ? shifted : std::fmod (shifted, twoPi);
    if (r < 0.0f)
        r += twoPi;
    return r - pi;
}

//==============================================================================
void SourceModule::runCollapse() noexcept
{
    const int mode = collapseMode;
    collapseActive = mode != Constants::collapseOff;
    if (! collapseActive)
        return;
    // The copy gets the wave's own bound (see mapValues) before the value mapping has applied
    // it, so that a non-finite point cannot spread through the momentum transforms.
    Utilities::collapseStages().copyBounded (psiRe.data(), psiIm.data(), collapseRe.data(), collapseIm.data(), 1e9f);
    if (mode == Constants::collapsePosition)
        collapsePosition (collapseRe.data(), collapseIm.data(), scratch->prob.data());
    else if (mode == Constants::collapseMomentum)
        collapseMomentum (collapseRe.data(), collapseIm.data(), scratch->prob.data());
    else
        return;
    applyPeakMatchGain (collapseRe.data(), collapseIm.data(), psiRe.data(), psiIm.data());
}

void SourceModule::collapsePosition (float* re, float* im, float* prob) noexcept
{
    // The first of the highest points; none in silence or where a point is not finite.
    const int peak = Utilities::collapseStages().probabilityPeak (re, im, prob);
    if (peak < 0)
        return;

    const float sigma = estimateLocalSigmaFromProbPeak (peak, prob);
    if (! (sigma > 0.0f) || ! std::isfinite (sigma))
        return;

    Utilities::ParticleSpec packet;
    packet.centre = (float) peak;
    packet.wavenumber = estimateLocalVelocityFromPhase (re, im, prob, peak, gridSize, 3);
    packet.width = sigma;
    packet.amplitude = computeGaussianL2UnitGain (peak, sigma, gridSize);
    packet.imagPhase = 0.0f;
    packet.shape = collapseShape;
    Utilities::generateParticle (re, im, packet);
}

void SourceModule::collapseMomentum (float* re, float* im, float* prob) noexcept
{
    // Back without the inverse's 1/512: the packet comes back at the wave's own scale.
    float* momentaRe = scratch->spectrum.data();
    float* momentaIm = momentaRe + gridSize;
    simFft.performSplit (re, im, momentaRe, momentaIm, false);
    collapsePosition (momentaRe, momentaIm, prob);
    simFft.performSplit (momentaRe, momentaIm, re, im, true);
}

void SourceModule::applyPeakMatchGain (float* newRe, float* newIm, const float* oldRe, const float* oldIm) noexcept
{
    Utilities::collapseStages().applyPeakMatchGain (newRe, newIm, oldRe, oldIm);
}

float SourceModule::estimateLocalSigmaFromProbPeak (int peak, float* prob) const noexcept
{
    constexpr float floorValue = 1e-30f;
    const float p0 = std::max (prob[peak], floorValue);
    const float left = std::max (prob[wrapIndex (peak - 1, gridSize)], floorValue);
    const float right = std::max (prob[wrapIndex (peak + 1, gridSize)], floorValue);

    // For a Gaussian wave the log probability is a parabola: its curvature gives the width.
    const float curvature = std::log (left) - 2.0f * std::log (p0) + std::log (right);
    float sigma;
    if (curvature < -1e-6f && std::isfinite (curvature))
    {
        sigma = std::sqrt (-2.0f / curvature);
    }
    else
    {
        const float half = 0.5f * p0;
        auto firstBelowHalf = [&] (int direction) {
            for (int o = 1; o <= 255; ++o)
                if (prob[wrapIndex (peak + direction * o, gridSize)] < half)
                    return o;
            return 0;
        };
        const int l = firstBelowHalf (-1);
        const int r = firstBelowHalf (1);
        if (l == 0 && r == 0)
            sigma = (sigmaMin + sigmaMax) * 0.5f;
        else
            sigma = (float) (l + r) / 1.66510928f; // full width at half maximum is 2 sigma sqrt(ln 2)
    }
    return std::clamp (sigma, sigmaMin, sigmaMax);
}

float SourceModule::estimateLocalVelocityFromPhase (const float* re, const float* im, const float* prob, int centre,
                                                    int n, int radius) noexcept
{
    // The phase steps' angles eight at a time; their weighted sum in the order of the points.
    constexpr int lanes = 8;
    const auto& stages = Utilities::collapseStages();
    float weightedSum = 0.0f;
    float weights = 0.0f;
    int a = wrapIndex (centre - radius, n);
    for (int first = centre - radius; first <= centre + radius; first += lanes)
    {
        const int count = std::min (lanes, centre + radius + 1 - first);
        // Lanes past the last step take an angle that the vector form computes, and are left out.
        float cross[lanes] { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f };
        float dot[lanes] { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f };
        float weight[lanes] {};
        float angles[lanes];
        for (int k = 0; k < count; ++k, a = a + 1 == n ? 0 : a + 1)
        {
            const int b = a + 1 == n ? 0 : a + 1;
            cross[k] = re[a] * im[b] - im[a] * re[b];
            dot[k] = re[a] * re[b] + im[a] * im[b];
            weight[k] = 0.5f * (prob[a] + prob[b]) + 1e-20f;
        }
        stages.phaseAngles (cross, dot, angles);
        for (int k = 0; k < count; ++k)
        {
            weightedSum += principalAngle (angles[k]) * weight[k];
            weights += weight[k];
        }
    }
    return weights > 0.0f ? weightedSum / weights : 0.0f;
}

float SourceModule::computeGaussianL2UnitGain (int centre, float sigma, int count) noexcept
{
    if (sigma == sigmaMin && count == gridSize)
        return unitGainsAtNarrowest[(size_t) (centre & (gridSize - 1))];
    return Utilities::collapseStages().gaussianL2UnitGain (centre, sigma, count);
}

int SourceModule::wrapDist (int a, int b) noexcept
{
    return wrapIndex (a - b + gridSize / 2, gridSize) - gridSize / 2;
}

//==============================================================================
void SourceModule::mapValues() noexcept
{
    // The only bound on the wave itself; a point that is not finite is lost, not spread.
    Utilities::clampFinite (psiRe.data(), 1e9f);
    Utilities::clampFinite (psiIm.data(), 1e9f);

    const float* r = collapseActive ? collapseRe.data() : psiRe.data();
    const float* i = collapseActive ? collapseIm.data() : psiIm.data();

    if (valueMode == Constants::valueCombine)
    {
        Utilities::processCombineMode (shapedLeft.data(), r, i, (Constants::CombinedMode) combinedMode.load());
    }
    else if (valueMode == Constants::valueSingle)
    {
        if (stereoPlayback)
        {
            std::copy (r, r + gridSize, shapedLeft.begin());
            std::copy (i, i + gridSize, shapedRight.begin());
        }
        else
        {
            const float* chosen = useImaginary ? i : r;
            std::copy (chosen, chosen + gridSize, shapedLeft.begin());
        }
    }

    if (absValues)
        forEachPlane ([] (float* p) { Utilities::applyAbsolute (p); });
}

void SourceModule::copyMinusDC (const float* src, float* dst) noexcept
{
    Utilities::copyMinusDC (src, dst);
}

int SourceModule::harmonicLimitFor (double rate, double frequencyHz) noexcept
{
    if (! std::isfinite (frequencyHz) || ! (frequencyHz > 0.0))
        return 256;
    const double h = std::floor (rate * 0.5 / std::max (frequencyHz, 1.0));
    if (! (h >= 1.0))
        return 1;
    return h >= 256.0 ? 256 : (int) h;
}

void SourceModule::storeBandLimit (int harmonics) noexcept
{
    if (harmonics != bandLimitHarmonics || differs (sampleRate, bandLimitSampleRate, 1e-5f))
    {
        bandLimitHarmonics = harmonics;
        bandLimitSampleRate = sampleRate;
    }
}

void SourceModule::buildTables() noexcept
{
    forEachPlane ([this] (float* p) {
        if (unipolarValues)
            for (int j = 0; j < gridSize; ++j)
                p[j] = 2.0f * p[j] - 1.0f;
        // Also the last guard against non-finite points, which would silence the whole
        // cycle through the mean and the band-limit transform.
        Utilities::clampFinite (p, 2.0f);
    });

    int harmonics = 256;
    if (bandlimit)
    {
        if (differs (frequency, lastBandLimitFreq, 1e-5f))
        {
            lastBandLimitFreq = frequency;
            storeBandLimit (harmonicLimitFor (sampleRate, frequency));
        }
        harmonics = bandLimitHarmonics < 0 ? 256 : bandLimitHarmonics;
    }

    if (stereoPlayback && harmonics < 256)
        renderTablePair (harmonics);
    else
    {
        renderTable (shapedLeft.data(), backLeft, harmonics);
        if (stereoPlayback)
            renderTable (shapedRight.data(), backRight, harmonics);
    }
    newTableReady = true;

    if (isLatest)
        publish (shapedLeft.data());
}

void SourceModule::renderTablePair (int harmonics) noexcept
{
    // Both planes through one transform, the left as the real part and the right as the
    // imaginary part: the band limit keeps each bin together with its mirror, so the two stay
    // apart and come back as the real and imaginary parts.
    float* left = scratch->planes.data();
    float* right = left + gridSize;
    copyMinusDC (shapedLeft.data(), left);
    copyMinusDC (shapedRight.data(), right);
    limitHarmonics (harmonics);
    std::copy (left, left + gridSize, backLeft);
    std::copy (right, right + gridSize, backRight);
}

void SourceModule::limitHarmonics (int harmonics) noexcept
{
    float* planes = scratch->planes.data();
    float* binsRe = scratch->spectrum.data();
    float* binsIm = binsRe + gridSize;
    tableFft.performSplit (planes, planes + gridSize, binsRe, binsIm, false);
    // Keep harmonics 0..H and their mirror bins, with the inverse's 1/512; the Nyquist bin
    // always goes. Plain loops over the three stretches, not a choice per bin.
    const int kept = std::clamp (harmonics, 0, gridSize / 2 - 1) + 1;
    for (float* bins : { binsRe, binsIm })
    {
        for (int bin = 0; bin < kept; ++bin)
            bins[bin] *= inverseSize;
        std::fill (bins + kept, bins + gridSize - kept + 1, 0.0f);
        for (int bin = gridSize - kept + 1; bin < gridSize; ++bin)
            bins[bin] *= inverseSize;
    }
    tableFft.performSplit (binsRe, binsIm, planes, planes + gridSize, true);
}

void SourceModule::renderTable (const float* plane, float* table, int harmonics) noexcept
{
    // buildTables passes 256 when band limiting is off, so both planes follow one reading.
    if (harmonics >= 256)
    {
        copyMinusDC (plane, table);
        return;
    }

    limitHarmonicsOfOnePlane (plane, table, harmonics);
}

namespace
{
// A real plane of 512 points goes through a complex transform of 256: its even points as the
// real part, its odd ones as the imaginary part. With Z that transform's bin k, C the conjugate
// of its bin 256 - k, s and c the sine and cosine of 2 pi k / 512, the inverse of 256 that
// gives back the even and odd points of the band-limited plane takes as its bin k
//     Z / 256                    where bins k and 256 + k of the 512 are both kept,
//     ((1 - s) Z + c i C) / 512  where only bin k is kept,
//     ((1 + s) Z - c i C) / 512  where only bin 256 + k (the mirror of 256 - k) is kept,
//     0                          where neither is.
// (Bins k and 256 + k of the 512 are E + w O and E - w O, with E = (Z + C) / 2,
// O = (Z - C) / 2i and w = e^(-2 pi i k / 512).)
struct HalfSizeBandLimitWeights
{
    static constexpr int half = SourceModule::gridSize / 2;
    std::array<float, half> onlyBin {}, onlyPartner {}, cross {};

    HalfSizeBandLimitWeights()
    {
        for (int k = 0; k < half; ++k)
        {
            const double angle = juce::MathConstants<double>::twoPi * k / SourceModule::gridSize;
            onlyBin[(size_t) k] = (float) ((1.0 - std::sin (angle)) / SourceModule::gridSize);
            onlyPartner[(size_t) k] = (float) ((1.0 + std::sin (angle)) / SourceModule::gridSize);
            cross[(size_t) k] = (float) (std::cos (angle) / SourceModule::gridSize);
        }
    }
};

// Made while the library loads, never on the audio thread.
const HalfSizeBandLimitWeights halfSizeWeights;
} // namespace

void SourceModule::limitHarmonicsOfOnePlane (const float* plane, float* table, int harmonics) noexcept
{
    constexpr int half = HalfSizeBandLimitWeights::half;
    float* packed = scratch->planes.data();
    float* bins = scratch->spectrum.data();
    for (int j = 0; j < half; ++j)
    {
        packed[j] = plane[2 * j];
        packed[half + j] = plane[2 * j + 1];
    }
    tableFft.performSplitHalfSize (packed, packed + half, bins, bins + half, false);

    const float* zRe = bins;
    const float* zIm = bins + half;
    float* vRe = packed;
    float* vIm = packed + half;
    const float* onlyBin = halfSizeWeights.onlyBin.data();
    const float* onlyPartner = halfSizeWeights.onlyPartner.data();
    const float* cross = halfSizeWeights.cross.data();
    // Harmonics 1..kept-1 of the 512 stay (with their mirrors). Bin 0 (the mean) and its
    // partner, the Nyquist bin, always go, so a table needs no mean taken off before.
    const int kept = std::clamp (harmonics, 0, gridSize / 2 - 1) + 1;
    const int partnerKeptFrom = half - kept + 1;
    vRe[0] = 0.0f;
    vIm[0] = 0.0f;
    const int onlyBinEnd = std::min (kept, partnerKeptFrom);
    for (int k = 1; k < onlyBinEnd; ++k)
    {
        vRe[k] = onlyBin[k] * zRe[k] + cross[k] * zIm[half - k];
        vIm[k] = onlyBin[k] * zIm[k] + cross[k] * zRe[half - k];
    }
    constexpr float inverseHalf = 2.0f * inverseSize;
    for (int k = partnerKeptFrom; k < kept; ++k)
    {
        vRe[k] = zRe[k] * inverseHalf;
        vIm[k] = zIm[k] * inverseHalf;
    }
    for (float* v : { vRe, vIm })
        std::fill (v + std::min (kept, partnerKeptFrom), v + partnerKeptFrom, 0.0f);
    for (int k = std::max (kept, partnerKeptFrom); k < half; ++k)
    {
        vRe[k] = onlyPartner[k] * zRe[k] - cross[k] * zIm[half - k];
        vIm[k] = onlyPartner[k] * zIm[k] - cross[k] * zRe[half - k];
    }
    tableFft.performSplitHalfSize (packed, packed + half, bins, bins + half, true);

    for (int j = 0; j < half; ++j)
    {
        table[2 * j] = bins[j];
        table[2 * j + 1] = bins[half + j];
    }
}
