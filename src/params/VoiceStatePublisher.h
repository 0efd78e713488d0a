#pragma once

#include "params/WaveTables.h"
#include "params/WriteSequence.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <memory>

// What the newest sounding voice of a source tells the rest: which voice it is, its real and
// imaginary parts and shaped wave, its modulated wave-shaping values and its level. The audio
// thread writes all of it; any thread reads it.
//
// The waves go into two preallocated buffers in turn, so that publishing allocates nothing;
// their sequence counts let copiers on other threads detect a buffer rewritten under them.
class VoiceStatePublisher
{
public:
    // The newest voice's modulated wave-shaping values, in display units.
    enum VoiceShaping : int
    {
        shapePreGain = 0,
        shapeFmDepth,
        shapeFmRatio,
        shapeSmooth,
        shapePeakWidth,
        shapeSteps,
        shapeWarp,
        shapeStretch,
        numVoiceShapings
    };

    VoiceStatePublisher();
    VoiceStatePublisher (const VoiceStatePublisher&) = delete;
    VoiceStatePublisher& operator= (const VoiceStatePublisher&) = delete;

    // The newest sounding voice, -1 when none sounds; a voice sounds from then on.
    void setLatestVoice (int voice) noexcept;
    int getLatestVoice() const noexcept { return latestVoice.load (std::memory_order_relaxed); }
    bool isVoiceSounding() const noexcept { return voiceSounding.load (std::memory_order_relaxed); }

    // Audio thread only: the waves (shaped null for zeros) into the next buffer, which
    // becomes the latest state.
    void publish (const float* re, const float* im, const float* shaped) noexcept;

    // Any thread: copies the latest state (512 values each; shaped may be null). A copy that
    // the audio thread overwrote meanwhile is retried a few times; false when no whole copy
    // could be made, leaving the outputs unspecified.
    bool copyLatest (float* re, float* im, float* shaped) const noexcept;

    // The latest state (3 tables), never null; a buffer is rewritten two publications later.
    std::shared_ptr<const Utilities::WFTables> getLatest() const noexcept { return latestState.load(); }
    // Counts the publications.
    int getVersion() const noexcept { return version.load(); }

    void setShaping (VoiceShaping which, float value) noexcept
    {
        shaping[(size_t) which].store (value, std::memory_order_relaxed);
    }
    float getShaping (VoiceShaping which) const noexcept
    {
        return shaping[(size_t) which].load (std::memory_order_relaxed);
    }
    void setOutputLevel (float level) noexcept { outputLevel.store (level, std::memory_order_relaxed); }
    float getOutputLevel() const noexcept { return outputLevel.load (std::memory_order_relaxed); }

    // For the tests, which seed the buffers and check which one was published: buffer i,
    // its handle and its sequence count, and the buffer the next publication writes.
    Utilities::WFTables& getBuffer (int i) noexcept { return *buffers[(size_t) i]; }
    const std::shared_ptr<const Utilities::WFTables>& getHandle (int i) const noexcept { return handles[(size_t) i]; }
    Utilities::WriteSequence& getSequence (int i) noexcept { return sequences[(size_t) i]; }
    int getNextBufferIndex() const noexcept { return nextIndex; }

private:
    static constexpr int numBuffers = 2;
    static constexpr int copyAttempts = 4;

    std::array<std::unique_ptr<Utilities::WFTables>, numBuffers> buffers;
    // Refer to the buffers without owning them.
    std::array<std::shared_ptr<const Utilities::WFTables>, numBuffers> handles;
    // Counts the rewrites of each buffer, so that a copier can tell a torn copy.
    std::array<Utilities::WriteSequence, numBuffers> sequences;
    std::atomic<std::shared_ptr<const Utilities::WFTables>> latestState; // 3 tables
    alignas (64) int nextIndex = 0;                                      // audio thread only
    alignas (64) std::atomic<int> latestVoice { -1 };
    alignas (64) std::atomic<int> version { 0 };
    std::atomic<bool> voiceSounding { false };
    std::array<std::atomic<float>, numVoiceShapings> shaping { 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 25.0f, 0.0f, 0.0f };
    std::atomic<float> outputLevel { 0.0f };
};
