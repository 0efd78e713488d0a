#pragma once

#include "params/VoiceStatePublisher.h"
#include "params/WaveTables.h"
#include "shared/MessageThread.h"
#include "shared/ValueLists.h"

#include <juce_events/juce_events.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class SourceParams;

// Turns a source's wave into display frames for the wave view: the initial wave, shaped with
// the display copies of the wave-shaping parameters, or the newest voice's published wave.
// Frames are built on the message thread only; any other thread (the audio thread, a host's
// parameter thread) just marks a refresh as pending, and the next tick builds it. The hub
// calls tick with the rest of its periodic work, so that the message thread wakes once for all.
class DisplayFrames
{
public:
    using FrameValues = std::array<float, Utilities::gridSize>;
    using FrameFlags = std::array<std::uint8_t, Utilities::gridSize>;

    // What the editor maps drawn values and mouse positions with: the value mapping of the
    // display copies, and the stretch and warp of the wave it shows (the display copies
    // while the initial wave is shown, the newest voice's modulated ones otherwise).
    struct EditMapping
    {
        int valueMode, combinedMode;
        bool absValues;
        float stretch, warp;
    };

    // The display copies of the wave-shaping parameters, in display units.
    struct DisplaySettings
    {
        int valueMode, combinedMode;
        bool absValues, polarValues, useImaginary;
        int ampMode;
        float compThreshold, compMakeup, preGain, postGain, smooth, stretch, warp, fmDepth, fmRatio, peakWidth;
        int steps, edgeFade;
    };

    // Reads the source's initial wave and its newest voice; both outlive this object.
    DisplayFrames (const std::atomic<std::shared_ptr<const Utilities::WFTables>>& initialWave,
                   const VoiceStatePublisher& voiceStates);
    DisplayFrames (const DisplayFrames&) = delete;
    DisplayFrames& operator= (const DisplayFrames&) = delete;

    // Subscribes to the view mode and the wave-shaping parameters of the source, handing each
    // subscription's remover to keepRemover.
    void registerDisplayCallbacks (const SourceParams& source,
                                   const std::function<void (std::function<void()>)>& keepRemover);

    // Follows "editInitOnly_" (any thread).
    void setEditInitOnly (bool on) noexcept;
    // Follows the newest sounding voice (-1 for none; any thread): shows the initial wave or
    // the voice, and asks for a frame of it.
    void followLatestVoice (int voice) noexcept;

    // The requests of SourceParams' display methods.
    void updateWaveVisual() noexcept;
    void forceWaveVisualUpdateNow() noexcept;
    void triggerWaveVisualUpdate() noexcept;
    void maybeRunThrottledVisual() noexcept;
    void formatWaveform (float* wave, float preGain, float fmDepth, float fmRatio, float smooth, float peakWidth,
                         int steps, float warp, float stretch) noexcept;
    void calcIsPolarValues() noexcept;
    void checkIfInitialView() noexcept;

    // The display's tick, with the hub's periodic work: a frame for every new publication of the
    // newest voice while the source renders, then the throttled requests. Builds only on
    // the message thread of this moment; elsewhere it does nothing.
    void tick() noexcept;
    // Whether the ticks have frames to build: a voice sounds while the source renders, or a
    // refresh waits.
    bool hasFramesToBuild() const noexcept
    {
        return (voiceStates.isVoiceSounding() && renderingActive.load()) || refreshPending.load();
    }

    bool isShowingInitialWave() const noexcept { return showInitialWave.load (std::memory_order_relaxed); }
    void setRenderingActive (bool active) noexcept { renderingActive.store (active); }
    bool isRenderingActive() const noexcept { return renderingActive.load(); }

    EditMapping getEditMapping() const noexcept;
    DisplaySettings getDisplaySettings() const noexcept;

    // The frames, message thread (see SourceParams).
    int getFrameCounter() const noexcept { return frameCounter.load (std::memory_order_acquire); }
    int getLastFrameSlot() const noexcept
    {
        QUORVANE_ASSERT_THREAD (MessageThread::isCurrentOrAbsent(), "message thread only");
        return frameLastSlot;
    }
    int getNextFrameSlot() const noexcept { return frameWriteSlot; }
    void publishFrame (const FrameValues& values, const FrameFlags& flags) noexcept;
    const FrameValues& getFrameValues (int slot) const noexcept
    {
        QUORVANE_ASSERT_THREAD (MessageThread::isCurrentOrAbsent(), "message thread only");
        return frameValues[(size_t) (slot & 1)];
    }
    const FrameFlags& getFrameFlags (int slot) const noexcept
    {
        QUORVANE_ASSERT_THREAD (MessageThread::isCurrentOrAbsent(), "message thread only");
        return frameFlags[(size_t) (slot & 1)];
    }

    // The throttle, which the tests drive: its time source, and the request it keeps.
    using MillisecondClock = juce::uint32 (*)() noexcept;
    void setMillisecondClock (MillisecondClock clock) noexcept { millisecondClock = clock; }
    void setLastRefreshMs (juce::uint32 ms) noexcept { lastRefreshMs = ms; }
    bool isRefreshPending() const noexcept { return refreshPending.load(); }
    void setRefreshPending (bool pending) noexcept { refreshPending.store (pending); }

private:
    const std::atomic<std::shared_ptr<const Utilities::WFTables>>& initialWave;
    const VoiceStatePublisher& voiceStates;

    //==============================================================================
    // Settings written by the parameter callbacks, on whatever thread sets the parameter:
    // the view switches and the display copies of the wave-shaping parameters.
    std::atomic<bool> editInitOnlyOn { false };
    std::atomic<bool> showInitialWave { true };
    std::atomic<bool> renderingActive { false };
    std::atomic<int> displayValueMode { Constants::valueCombine };
    std::atomic<int> displayCombinedMode { Constants::SumOfSquares };
    std::atomic<bool> displayAbsValues { false };
    std::atomic<bool> displayPolarValues { true };
    std::atomic<bool> displayUseImaginary { false };
    std::atomic<int> displayAmpMode { Constants::softClip };
    std::atomic<float> displayCompThreshold { 0.0f }; // dB
    static constexpr float displayCompRatio = 4.0f;
    std::atomic<float> displayCompMakeup { 1.0f };
    std::atomic<float> displayPreGain { 1.0f };
    std::atomic<float> displayPostGain { 1.0f };
    std::atomic<float> displaySmooth { 0.0f };
    std::atomic<float> displayStretch { 0.0f };
    std::atomic<float> displayWarp { 0.0f };
    std::atomic<float> displayFmDepth { 0.0f };
    std::atomic<float> displayFmRatio { 1.0f };
    std::atomic<float> displayPeakWidth { 1.0f };
    std::atomic<int> displaySteps { 25 };
    std::atomic<int> displayEdgeFade { 0 };

    //==============================================================================
    // The hand-off to the editor: display frames, built and read on the message thread;
    // frameCounter is incremented after a frame and its slot index are complete.
    std::array<FrameValues, 2> frameValues {};
    std::array<FrameFlags, 2> frameFlags {};
    alignas (64) int frameWriteSlot = 0;
    alignas (64) int frameLastSlot = -1;
    alignas (64) std::atomic<int> frameCounter { 0 };
    int lastSeenVersion = 0;
    int throttleMs = 30;

    // The throttle.
    std::atomic<bool> refreshPending { false };
    juce::uint32 lastRefreshMs = 0; // message thread
    MillisecondClock millisecondClock = juce::Time::getMillisecondCounter;

    // Builds one frame into the next slot; false when there was no wave to build from.
    bool buildFrame() noexcept;
    void buildPhaseFlags (std::uint8_t* flags) const noexcept;

    // Frames are built on the message thread of this moment only; any other thread marks a
    // refresh for the next tick.
    static bool isMessageThread() noexcept { return MessageThread::isCurrent(); }

    // Working buffers of the frame build.
    std::array<float, Utilities::gridSize> frameRe {}, frameIm {}, frameWave {};
    std::array<float, Utilities::gridSize> shapingScratch {};
};
