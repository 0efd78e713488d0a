/*
 * Double-buffers the published waves without allocating. publish rewrites the buffer the previous
 * publication did not use, inside that buffer's sequence count, then points the atomic latest
 * state at its non-owning handle and flips nextIndex. copyLatest maps the loaded pointer back to a
 * buffer by comparing it with both handles, and retries when that buffer's sequence shows a
 * rewrite during the copy. Only publish touches nextIndex, so publication must stay on one thread.
 */
#include "params/VoiceStatePublisher.h"

#include <algorithm>

VoiceStatePublisher::VoiceStatePublisher()
{
    for (size_t i = 0; i < buffers.size(); ++i)
    {
        buffers[i] = std::make_unique<Utilities::WFTables> (3);
        // Handles that refer to the buffers without owning them: the buffers die with this
        // object, after the voices that could hold a handle.
        handles[i] = std::shared_ptr<const Utilities::WFTables> (buffers[i].get(), [] (const Utilities::WFTables*) {});
    }
    // Buffer 0, still all zeros, is the first latest state, so getLatest never returns null.
    latestState.store (handles[0]);
}

void VoiceStatePublisher::setLatestVoice (int voice) noexcept
{
    latestVoice.store (voice, std::memory_order_relaxed);
    voiceSounding.store (voice != -1, std::memory_order_relaxed);
}

void VoiceStatePublisher::publish (const float* re, const float* im, const float* shaped) noexcept
{
    const auto index = (size_t) nextIndex;
    auto& buffer = *buffers[index];
    auto& sequence = sequences[index];

    sequence.beginWrite();
    Utilities::WriteSequence::copyIn (buffer.table (0), re, Utilities::gridSize);
    Utilities::WriteSequence::copyIn (buffer.table (1), im, Utilities::gridSize);
    if (shaped != nullptr)
    {
        Utilities::WriteSequence::copyIn (buffer.table (2), shaped, Utilities::gridSize);
    }
    else
    {
        // The zeros also go in through relaxed atomic stores, as the copied tables do, so copiers
        // reading concurrently meet atomic accesses only.
        for (int i = 0; i < Utilities::gridSize; ++i)
            std::atomic_ref<float> (buffer.table (2)[i]).store (0.0f, std::memory_order_relaxed);
    }
    sequence.endWrite();

    // The pointer moves only after endWrite; the buffer it leaves behind is the one the next
    // publication rewrites.
    latestState.store (handles[index]);
    nextIndex = 1 - nextIndex;
    version.fetch_add (1);
}

bool VoiceStatePublisher::copyLatest (float* re, float* im, float* shaped) const noexcept
{
    for (int attempt = 0; attempt < copyAttempts; ++attempt)
    {
        const auto state = latestState.load();
        if (state == nullptr)
            return false;

        const auto found = std::find (handles.begin(), handles.end(), state);
        if (found == handles.end())
        {
            // An ordinary immutable block.
            std::copy_n (state->table (0), Utilities::gridSize, re);
            std::copy_n (state->table (1), Utilities::gridSize, im);
            if (shaped != nullptr)
            {
                if (state->numTables > 2)
                    std::copy_n (state->table (2), Utilities::gridSize, shaped);
                else
                    std::fill_n (shaped, Utilities::gridSize, 0.0f);
            }
            return true;
        }

        const auto& sequence = sequences[(size_t) (found - handles.begin())];
        // If the audio thread rewrites this buffer meanwhile, the check fails and the loop reloads
        // the pointer, which by then names the other buffer.
        const auto start = sequence.beginRead();
        Utilities::WriteSequence::copyOut (re, state->table (0), Utilities::gridSize);
        Utilities::WriteSequence::copyOut (im, state->table (1), Utilities::gridSize);
        if (shaped != nullptr)
            Utilities::WriteSequence::copyOut (shaped, state->table (2), Utilities::gridSize);
        if (sequence.isUnchangedSince (start))
            return true;
    }
    return false;
}
