/*
 * Builds the wave view's display frames on the message thread, either from the initial wave tables
 * shaped with display copies of the source's parameters, or from the newest voice's published
 * planes. Parameter callbacks may run on any thread: they store a display copy and call
 * updateWaveVisual, which builds at most once per throttleMs or leaves refreshPending set. tick,
 * called periodically, builds a frame for each new voice publication and then runs any pending
 * throttled request. Frames alternate between two slots, and frameCounter is bumped last so a
 * reader that sees the new count finds the slot complete.
 */
#include "params/DisplayFrames.h"

#include "dsp/WaveShaping.h"
#include "params/ShapingUnits.h"
#include "params/SourceParams.h"

#include <algorithm>
#include <cmath>

namespace
{
// Every plane, wave and flag buffer copied or walked here spans exactly this many points.
constexpr int size = Utilities::gridSize;

// Shaping values read once per frame, from the display copies or the newest voice.
struct FrameShaping
{
    // Field order follows formatWaveform's parameter order, so both branches of buildFrame fill it
    // positionally.
    float preGain, fmDepth, fmRatio, smooth, peakWidth;
    int steps;
    float warp, stretch;
};
} // namespace

DisplayFrames::DisplayFrames (const std::atomic<std::shared_ptr<const Utilities::WFTables>>& wave,
                              const VoiceStatePublisher& voices)
    : initialWave (wave),
      voiceStates (voices)
{
    MessageThread::noteIfCurrent();
}

void DisplayFrames::registerDisplayCallbacks (const SourceParams& source,
                                              const std::function<void (std::function<void()>)>& keepRemover)
{
    // Each change stores its display copy and asks for a refresh.
    const auto subscribe = [this, &keepRemover] (const auto& parameter, auto store) {
        // The display copy is stored before the refresh request, so a frame built at once already
        // sees the new value.
        keepRemover (parameter->addCallback ([this, store] (auto value) {
            store (value);
            updateWaveVisual();
        }));
    };

    // Each of the three view-mode parameters recomputes displayPolarValues after storing, because
    // that flag depends on all three.
    subscribe (source.valueMode_, [this] (int v) {
        displayValueMode = v;
        calcIsPolarValues();
    });
    subscribe (source.combinedMode_, [this] (int v) {
        displayCombinedMode = v;
        calcIsPolarValues();
    });
    subscribe (source.absValues_, [this] (bool v) {
        displayAbsValues = v;
        calcIsPolarValues();
    });
    subscribe (source.useImaginary_, [this] (bool v) { displayUseImaginary = v; });
    subscribe (source.ampMode_, [this] (int v) { displayAmpMode = v; });
    subscribe (source.compressThreshold_, [this] (float v) {
        displayCompThreshold = v;
        // Makeup is derived from the threshold here, so the two display copies always change
        // together.
        displayCompMakeup = ShapingUnits::compressorMakeup (v);
    });
    subscribe (source.preGain_, [this] (float v) { displayPreGain = ShapingUnits::preGain (v); });
    subscribe (source.postGain_, [this] (float v) { displayPostGain = v; }); // already a gain
    subscribe (source.waveSmooth_, [this] (float v) { displaySmooth = v; });
    subscribe (source.waveStretch_, [this] (float v) { displayStretch = ShapingUnits::stretch (v); });
    subscribe (source.waveWarp_, [this] (float v) { displayWarp = ShapingUnits::warp (v); });
    subscribe (source.fmDepth_, [this] (float v) { displayFmDepth = ShapingUnits::fmDepth (v); });
    subscribe (source.fmRatio_, [this] (float v) { displayFmRatio = ShapingUnits::fmRatio (v); });
    subscribe (source.peakWidth_, [this] (float v) { displayPeakWidth = ShapingUnits::peakWidth (v); });
    subscribe (source.waveStep_, [this] (int v) { displaySteps = v; }); // already 1..25
    // Non-positive values give 0; others are capped at 256 and truncated, e.g. 12.7 gives 12 and
    // 300 gives 256.
    subscribe (source.edgeFade_, [this] (float v) { displayEdgeFade = v > 0.0f ? (int) std::min (v, 256.0f) : 0; });
}

void DisplayFrames::calcIsPolarValues() noexcept
{
    const int combined = displayCombinedMode;
    // Polar when absolute values are on, or when a non-single value mode uses sum of squares or
    // softmax; a single value mode is polar only through absolute values.
    displayPolarValues = displayAbsValues
                         || (displayValueMode != Constants::valueSingle
                             && (combined == Constants::SumOfSquares || combined == Constants::Softmax));
}

DisplayFrames::EditMapping DisplayFrames::getEditMapping() const noexcept
{
    // Stretch and warp come from whichever wave is on screen, so edits map through the same
    // shaping the user sees.
    const bool initial = isShowingInitialWave();
    return { displayValueMode.load(), displayCombinedMode.load(), displayAbsValues.load(),
             initial ? displayStretch.load() : voiceStates.getShaping (VoiceStatePublisher::shapeStretch),
             initial ? displayWarp.load() : voiceStates.getShaping (VoiceStatePublisher::shapeWarp) };
}

DisplayFrames::DisplaySettings DisplayFrames::getDisplaySettings() const noexcept
{
    return { displayValueMode.load(),     displayCombinedMode.load(), displayAbsValues.load(),
             displayPolarValues.load(),   displayUseImaginary.load(), displayAmpMode.load(),
             displayCompThreshold.load(), displayCompMakeup.load(),   displayPreGain.load(),
             displayPostGain.load(),      displaySmooth.load(),       displayStretch.load(),
             displayWarp.load(),          displayFmDepth.load(),      displayFmRatio.load(),
             displayPeakWidth.load(),     displaySteps.load(),        displayEdgeFade.load() };
}

void DisplayFrames::checkIfInitialView() noexcept
{
    // The initial wave is shown while edit-init-only is on or no voice is latest (-1).
    showInitialWave = editInitOnlyOn || voiceStates.getLatestVoice() == -1;
}

void DisplayFrames::setEditInitOnly (bool on) noexcept
{
    editInitOnlyOn.store (on);
    checkIfInitialView();
    updateWaveVisual();
}

void DisplayFrames::followLatestVoice (int voice) noexcept
{
    // Uses the voice passed in rather than asking the publisher, so the flag matches the
    // notification being handled.
    showInitialWave.store (editInitOnlyOn.load (std::memory_order_relaxed) || voice == -1, std::memory_order_relaxed);

    if (voice == -1)
    {
        updateWaveVisual(); // the display falls back to the initial wave
        return;
    }

    // A voice frame is requested only while the source renders; triggerWaveVisualUpdate skips the
    // throttle.
    if (renderingActive.load (std::memory_order_relaxed))
        triggerWaveVisualUpdate();
}

//==============================================================================
void DisplayFrames::updateWaveVisual() noexcept
{
    // Off the message thread a build is never attempted; tick picks the request up through
    // maybeRunThrottledVisual.
    if (! isMessageThread())
    {
        refreshPending = true;
        return;
    }

    const auto now = millisecondClock();
    // Unsigned subtraction keeps this right across counter wrap; with throttleMs 30 and
    // lastRefreshMs 1000, now 1020 leaves the request pending while now 1035 builds.
    if (now - lastRefreshMs < (juce::uint32) throttleMs)
    {
        refreshPending = true;
        return;
    }
    // The time is recorded before building, so a build that finds no wave still starts a new
    // throttle window.
    lastRefreshMs = now;
    buildFrame();
}

void DisplayFrames::forceWaveVisualUpdateNow() noexcept
{
    if (! isMessageThread())
    {
        refreshPending = true;
        return;
    }
    // Clearing the pending flag and zeroing the last time lets the next throttled request pass
    // immediately instead of waiting out a window.
    refreshPending = false;
    lastRefreshMs = 0;
    buildFrame();
}

void DisplayFrames::triggerWaveVisualUpdate() noexcept
{
    // Unthrottled and leaves lastRefreshMs untouched, so it does not delay later throttled
    // requests.
    if (isMessageThread())
        buildFrame();
    else
        refreshPending = true;
}

void DisplayFrames::maybeRunThrottledVisual() noexcept
{
    // refreshPending is the only state other threads set; without it nothing here is due.
    if (! isMessageThread() || ! refreshPending)
        return;

    const auto now = millisecondClock();
    if (now - lastRefreshMs < (juce::uint32) throttleMs)
        return;

    // Cleared before the build, so that a request arriving meanwhile is kept for later.
    refreshPending = false;
    lastRefreshMs = now;
    buildFrame();
}

void DisplayFrames::tick() noexcept
{
    MessageThread::noteIfCurrent();
    if (! isMessageThread())
        return;

    // lastSeenVersion advances only when the copy succeeded, so a failed build is retried at the
    // next tick.
    if (voiceStates.isVoiceSounding() && renderingActive)
    {
        const int version = voiceStates.getVersion();
        // A copy torn by a publication under way is tried again at the next tick.
        if (version != lastSeenVersion && buildFrame())
            lastSeenVersion = version;
    }
    // Runs after the voice frame, so a pending request may build a second frame in the same tick.
    maybeRunThrottledVisual();
}

//==============================================================================
bool DisplayFrames::buildFrame() noexcept
{
    // Shaping is fixed once, so the value wave and both planes of a frame use identical values.
    FrameShaping shaping;
    if (showInitialWave)
    {
        shaping = { displayPreGain,   displayFmDepth, displayFmRatio, displaySmooth,
                    displayPeakWidth, displaySteps,   displayWarp,    displayStretch };

        const auto wave = initialWave.load();
        // Needs the real plane in table 0 and the imaginary plane in table 1; with fewer tables no
        // frame is built.
        if (wave == nullptr || wave->numTables < 2)
            return false;
        std::copy_n (wave->table (0), size, frameRe.data());
        std::copy_n (wave->table (1), size, frameIm.data());

        // A value mode outside the list leaves the previous frame's values.
        if (displayValueMode == Constants::valueCombine)
            Utilities::processCombineMode (frameWave.data(), frameRe.data(), frameIm.data(),
                                           (Constants::CombinedMode) displayCombinedMode.load());
        else if (displayValueMode == Constants::valueSingle)
            std::copy_n (displayUseImaginary ? frameIm.data() : frameRe.data(), size, frameWave.data());
        if (displayAbsValues)
            Utilities::applyAbsolute (frameWave.data());

        // Only the initial wave is shaped here; the voice branch receives a wave the voice already
        // shaped.
        formatWaveform (frameWave.data(), shaping.preGain, shaping.fmDepth, shaping.fmRatio, shaping.smooth,
                        shaping.peakWidth, shaping.steps, shaping.warp, shaping.stretch);

        // One-signed values fill the view's -1..1.
        if (displayPolarValues)
            for (auto& v : frameWave)
                v = 2.0f * v - 1.0f;
    }
    else
    {
        const auto voice = [this] (VoiceStatePublisher::VoiceShaping which) { return voiceStates.getShaping (which); };
        using enum VoiceStatePublisher::VoiceShaping;
        // Steps are published as a float and truncated, e.g. 12.9 becomes 12.
        shaping = { voice (shapePreGain),   voice (shapeFmDepth),     voice (shapeFmRatio), voice (shapeSmooth),
                    voice (shapePeakWidth), (int) voice (shapeSteps), voice (shapeWarp),    voice (shapeStretch) };

        // The voice's own shaped wave, unchanged.
        if (! voiceStates.copyLatest (frameRe.data(), frameIm.data(), frameWave.data()))
            return false;
    }

    // Both planes are shaped in either branch, after the initial wave was combined from the
    // unshaped planes, so phase flags follow the shaped planes.
    for (auto* plane : { frameRe.data(), frameIm.data() })
        formatWaveform (plane, shaping.preGain, shaping.fmDepth, shaping.fmRatio, shaping.smooth, shaping.peakWidth,
                        shaping.steps, shaping.warp, shaping.stretch);

    // Writes the slot not being shown; e.g. writing slot 0 sets last to 0 and the next write to 1.
    const int slot = frameWriteSlot;
    std::copy (frameWave.begin(), frameWave.end(), frameValues[(size_t) slot].begin());
    buildPhaseFlags (frameFlags[(size_t) slot].data());
    frameLastSlot = slot;
    frameWriteSlot = 1 - slot;
    frameCounter.fetch_add (1, std::memory_order_release);
    return true;
}

void DisplayFrames::publishFrame (const FrameValues& values, const FrameFlags& flags) noexcept
{
    // Same hand-off as buildFrame's ending, but with ready-made data and no shaping.
    QUORVANE_ASSERT_THREAD (MessageThread::isCurrentOrAbsent(), "message thread only");
    const int slot = frameWriteSlot;
    frameValues[(size_t) slot] = values;
    frameFlags[(size_t) slot] = flags;
    frameLastSlot = slot;
    frameWriteSlot = 1 - slot;
    frameCounter.fetch_add (1, std::memory_order_release);
}

void DisplayFrames::buildPhaseFlags (std::uint8_t* flags) const noexcept
{
    // The signed area between each point and its successor, wrapping from the last point
    // to the first: positive where the phase turns counter-clockwise.
    for (int j = 1; j <= size; ++j)
    {
        // For j equal to size, next is 0, pairing the last point with the first.
        const int next = j % size;
        const float re = frameRe[(size_t) (j - 1)];
        const float im = frameIm[(size_t) (j - 1)];
        // Expands to re*imNext - im*reNext; from (1,0) to (0,1) the area is 1, giving flag 0,
        // while zero or negative area gives flag 1.
        const float area = (frameIm[(size_t) next] - im) * re - (frameRe[(size_t) next] - re) * im;
        flags[j - 1] = area > 0.0f ? 0 : 1;
    }
}

void DisplayFrames::formatWaveform (float* wave, float preGain, float fmDepth, float fmRatio, float smooth,
                                    float peakWidth, int steps, float warp, float stretch) noexcept
{
    using namespace Utilities;
    // The ratio is a fixed 4; threshold and makeup come from the display copies.
    const CompressorSettings compressor { displayCompThreshold, displayCompRatio, displayCompMakeup };

    // Amp mode, compressor, post gain and edge fade always come from the display copies, even for
    // a voice frame whose other shaping values came from the voice.
    applyGain (wave, preGain);
    applyFrequencyModulation (wave, shapingScratch.data(), fmDepth, fmRatio);
    applySmoothing (wave, smooth);
    applyAmpMode (wave, displayAmpMode, displayPolarValues, compressor);
    applyPeakWidth (wave, peakWidth);
    applySteps (wave, steps);
    applyWarp (wave, shapingScratch.data(), warp);
    applyStretch (wave, shapingScratch.data(), stretch);
    applyGain (wave, displayPostGain);
    applyEdgeFade (wave, displayEdgeFade);
}
