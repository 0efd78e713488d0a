/*
 * Runs one LFO of a voice. calcPhaseInc turns the rate input (free or tempo-synced), the tempo and
 * the tick rate into a phase increment per control tick, and prepareToPlay, setBpm and applyRate
 * re-run it. getNextSample reads the shape at the current phase and then advances the phase, while
 * reset restarts phase and noise for a note. Wavetable shapes read the shared LFOModeSources
 * tables; the noise shapes use a per-instance juce::Random and a shuffled permutation.
 */
#include "processor/ModLFO.h"

#include "shared/ValueLists.h"

#include <cmath>
#include <utility>

ModLFO::ModLFO (int index) : lfoIndex (index), sources (LFOModeSources::get())
{
    juce::Random generator;
    shufflePermutation (generator);
    perlinPos = 256.0f * generator.nextFloat();
    random.setSeedRandomly();
    noiseValue = 2.0f * random.nextFloat() - 1.0f;
}

void ModLFO::shufflePermutation (juce::Random& generator)
{
    // Fisher-Yates shuffle of 0..255, whose result is then mirrored into the upper 256 entries.
    for (int k = 0; k < 256; ++k)
        perm[k] = (std::uint8_t) k;
    for (int i = 255; i >= 1; --i)
        std::swap (perm[i], perm[generator.nextInt (i + 1)]);
    for (int k = 0; k < 256; ++k)
        perm[256 + k] = perm[k];
}

void ModLFO::prepareToPlay (double sampleRate, int controlInterval)
{
    if (sampleRate > 0.0 && std::isfinite (sampleRate) && controlInterval > 0)
        tickRate = (float) (sampleRate / (double) controlInterval);
    calcPhaseInc();
}

void ModLFO::setBpm (float newBpm)
{
    if (! std::isfinite (newBpm) || newBpm <= 0.0f)
        return;
    bpm = newBpm;
    calcPhaseInc();
}

float ModLFO::getRateBase() const noexcept
{
    return sync.load (std::memory_order_relaxed) ? syncValue.load (std::memory_order_relaxed)
                                                 : rateValue.load (std::memory_order_relaxed);
}

void ModLFO::applyRate (float v)
{
    if (! std::isfinite (v))
        return;
    const bool synced = sync.load (std::memory_order_relaxed);
    // The sync switch changes what the same input means, so it forces a new derivation too.
    if (std::abs (v - lastRateIn) <= 1.0e-4f && synced == derivedWithSync)
        return;
    // lastRateIn starts at -1, so the first call always derives.
    lastRateIn = rateIn = v;
    calcPhaseInc();
}

void ModLFO::calcPhaseInc()
{
    derivedWithSync = sync.load (std::memory_order_relaxed);
    float f;
    // The free rate is 20 v² Hz, so v 0.5 gives 5 Hz and v 1 gives 20 Hz. A synced input picks a
    // division whose frequency follows the tempo.
    if (derivedWithSync)
        f = Constants::syncFrequencyHz (bpm, (int) std::lround (Constants::syncDivisionOf (rateIn)));
    else
        f = 20.0f * rateIn * rateIn;

    // This gives cycles per tick, e.g. 5 Hz at a tick rate of 1000 Hz gives 0.005. With no tick
    // rate yet, before prepareToPlay, the LFO stands still.
    phaseInc = tickRate > 0.0f && std::isfinite (f) ? f / tickRate : 0.0f;
    // Perlin noise moves one lattice unit per LFO cycle.
    perlinStep = tickRate > 0.0f ? phaseInc : 0.0f;
}

void ModLFO::reset()
{
    const float offset = phaseOffset.load (std::memory_order_relaxed);
    // Only the offset's fractional part is kept, so 1.25 gives 0.25 and -0.25 gives 0.75.
    phase = std::isfinite (offset) ? offset - std::floor (offset) : 0.0f;

    const int m = mode.load (std::memory_order_relaxed);
    if (m == Noise)
    {
        noiseValue = 2.0f * random.nextFloat() - 1.0f;
    }
    else if (m == Perlin)
    {
        juce::Random generator; // seeded randomly: a new noise line for the new note
        shufflePermutation (generator);
        perlinPos = 256.0f * generator.nextFloat();
    }
}

float ModLFO::getNextSample()
{
    const float p = phase;
    float next = p + phaseInc;
    float out = 0.0f;
    const int m = mode.load (std::memory_order_relaxed);

    switch (m)
    {
        case Sine:
        case Ramp:
        case Tri:
        case Vyr1:
        case Vyr2:
        case Vyr3:
        {
            // Shapes up to Tri use the table of their own number, and the three Vyr shapes use
            // tables 3 to 5.
            const int t = m <= Tri ? m : 3 + (m - Vyr1);
            const auto& table = sources.table (t);
            const float u = (float) LFOModeSources::tableSize * p;
            // Masking wraps j past the last entry back to 0 for the linear interpolation, which
            // requires tableSize to be a power of two.
            const int i = ((int) u) & (LFOModeSources::tableSize - 1);
            const int j = (i + 1) & (LFOModeSources::tableSize - 1);
            out = table[(size_t) i] + (table[(size_t) j] - table[(size_t) i]) * (u - (float) (int) u);
            break;
        }
        case Rect: out = p < 0.5f ? 1.0f : -1.0f; break;
        case Noise:
            out = noiseValue;
            // Sample and hold: the value changes only as the phase wraps, once per cycle, and the
            // new value is output from the next tick.
            if (next >= 1.0f)
                noiseValue = 2.0f * random.nextFloat() - 1.0f;
            break;
        case Perlin:
        {
            const float x = perlinPos;
            const float xf = std::floor (x);
            const int X = (int) xf;
            const float f = x - xf;
            // One-dimensional gradient noise. The parity of each permuted lattice index picks a
            // slope of +1 or -1 at that end, the two are blended by the fade 6f⁵-15f⁴+10f³, and
            // the result is doubled and clamped to -1..1.
            const float g0 = (perm[perm[X & 255]] & 1) ? f : -f;
            const float g1 = (perm[perm[(X + 1) & 255]] & 1) ? (f - 1.0f) : -(f - 1.0f);
            const float s = f * f * f * (f * (6.0f * f - 15.0f) + 10.0f);
            out = juce::jlimit (-1.0f, 1.0f, 2.0f * (g0 + s * (g1 - g0)));
            // The line repeats every 256 units, so wrapping keeps its precision forever.
            perlinPos = x + perlinStep;
            if (perlinPos >= 256.0f)
                perlinPos -= 256.0f;
            break;
        }
        default: break;
    }

    if (next >= 1.0f)
    {
        next -= 1.0f;
        // An increment above 1 would still leave the phase at or above 1, so only its fraction is
        // kept.
        if (next >= 1.0f)
            next -= std::floor (next);
    }
    phase = next;
    return out;
}
