#include "params/SourceParams.h"

#include "params/WaveTreeCodec.h"

#include <algorithm>

SourceParams::SourceParams()
{
    initialWave.store (std::make_shared<Utilities::WFTables> (2));
    potentialList.store (std::make_shared<Utilities::PTables>());

    for (size_t i = 0; i < publishBuffers.size(); ++i)
    {
        publishBuffers[i] = std::make_unique<Utilities::WFTables> (3);
        // Handles that refer to the buffers without owning them: the buffers die with this
        // object, after the voices that could hold a handle.
        publishHandles[i] = std::shared_ptr<const Utilities::WFTables> (publishBuffers[i].get(),
                                                                        [] (const Utilities::WFTables*) {});
    }
    latestVoiceState.store (publishHandles[0]);

    fieldBuilder.rebuild();

    messageThread.noteIfMessageThread();
    startTimerHz (timerHz);
}

SourceParams::~SourceParams()
{
    for (auto& remove : callbackRemovers)
        if (remove)
            remove();

    stopTimerWaitingForTick (*this);
}

void SourceParams::registerParameterCallbacks()
{
    jassert (uiParams.editInitOnly_ != nullptr && uiParams.autoSaveEdits_ != nullptr);

    uiParams.editInitOnly_->callback = [this] (bool on) {
        editInitOnlyOn.store (on);
        checkIfInitialView();
        updateWaveVisual();
    };

    registerDisplayCallbacks();
    addRemover (uiParams.autoSaveEdits_->addCallback ([this] (bool on) { autoSaveEditsOn.store (on); }));

    for (int type = 0; type < Utilities::numPotentialTypes; ++type)
    {
        auto* strength = uiParams.potentialStrength (type);
        jassert (strength != nullptr);
        strength->callback = [this, type] (float v) {
            fieldBuilder.setStrengthFromParameter (type, v);
            fieldBuilder.rebuild();
        };
    }
}

void SourceParams::addRemover (std::function<void()> remover)
{
    if (numRemovers >= (int) callbackRemovers.size())
    {
        jassertfalse; // more subscriptions than slots: detach at once rather than leak one
        remover();
        return;
    }
    callbackRemovers[(size_t) numRemovers++] = std::move (remover);
}

void SourceParams::resetInitialWaveToDefault()
{
    initialWave.store (std::make_shared<Utilities::WFTables> (2));
}

bool SourceParams::readInitialWaveFromValueTree (const juce::ValueTree& parent, const juce::String& nodeName)
{
    auto wave = WaveTreeCodec::readInitialWave (parent, nodeName);
    if (wave == nullptr)
        return false;

    initialWave.store (std::move (wave));
    return true;
}

void SourceParams::writeInitialWaveToValueTree (juce::ValueTree& parent, const juce::String& nodeName,
                                                juce::UndoManager* undo) const
{
    WaveTreeCodec::writeInitialWave (parent, nodeName, initialWave.load().get(), undo);
}

bool SourceParams::readPotentialsFromValueTree (const juce::ValueTree& parent, const juce::String& nodeName)
{
    auto stored = WaveTreeCodec::readPotentials (parent, nodeName);
    if (! stored.has_value())
        return false;

    // The list first, then its count, as every writer does.
    publishPotentialList (std::move (stored->list));
    numPotentials.store (stored->count);
    populatePotentialsVector();
    updateWaveVisual();
    return true;
}

void SourceParams::writePotentialsToValueTree (juce::ValueTree& parent, const juce::String& nodeName,
                                               juce::UndoManager* undo) const
{
    WaveTreeCodec::writePotentials (parent, nodeName, potentialList.load().get(), numPotentials.load(), undo);
}

void SourceParams::populatePotentialsVector() noexcept
{
    fieldBuilder.rebuild();
}

float SourceParams::getPotentialStrength (int type) const noexcept
{
    return fieldBuilder.getStrength (type);
}

void SourceParams::postLiveEdit (int kind, std::shared_ptr<const Utilities::WFTables> payload)
{
    QUORVANE_ASSERT_THREAD (messageThread.isCurrentOrUnknown(), "message thread only");
    auto edit = std::make_shared<const Utilities::LiveEdit> (kind, std::move (payload));
    // Every edit stays here until the audio thread, which takes it and drops it once applied,
    // has let it go: then only this list holds it, and it is freed here, never there. Edits
    // that follow fast (external drawing) can still be on their way when the next one comes.
    std::erase_if (postedEdits, [] (const auto& posted) { return posted.use_count() == 1; });
    postedEdits.push_back (edit);
    editPayload.store (std::move (edit));
}

std::shared_ptr<const Utilities::LiveEdit> SourceParams::takeLiveEdit() noexcept
{
    audioThread.noteCurrentThread();
    return editPayload.exchange (nullptr);
}

void SourceParams::setLatestActiveVoice (int voice) noexcept
{
    latestVoice.store (voice, std::memory_order_relaxed);
    showInitialWave.store (editInitOnlyOn.load (std::memory_order_relaxed) || voice == -1, std::memory_order_relaxed);

    if (voice == -1)
    {
        voiceSounding.store (false, std::memory_order_relaxed);
        updateWaveVisual(); // the display falls back to the initial wave
        return;
    }

    voiceSounding.store (true, std::memory_order_relaxed);
    if (renderingActive.load (std::memory_order_relaxed))
        triggerWaveVisualUpdate();
}

void SourceParams::publishVoiceState (const float* re, const float* im, const float* shaped) noexcept
{
    QUORVANE_ASSERT_THREAD (audioThread.isCurrentOrUnknown(), "audio thread only");
    const auto index = (size_t) publishIndex;
    auto& buffer = *publishBuffers[index];
    auto& sequence = publishSequences[index];

    sequence.beginWrite();
    Utilities::WriteSequence::copyIn (buffer.table (0), re, Utilities::gridSize);
    Utilities::WriteSequence::copyIn (buffer.table (1), im, Utilities::gridSize);
    if (shaped != nullptr)
    {
        Utilities::WriteSequence::copyIn (buffer.table (2), shaped, Utilities::gridSize);
    }
    else
    {
        for (int i = 0; i < Utilities::gridSize; ++i)
            std::atomic_ref<float> (buffer.table (2)[i]).store (0.0f, std::memory_order_relaxed);
    }
    sequence.endWrite();

    latestVoiceState.store (publishHandles[index]);
    publishIndex = 1 - publishIndex;
    publishVersion.fetch_add (1);
}

bool SourceParams::copyLatestVoiceState (float* re, float* im, float* shaped) const noexcept
{
    constexpr int attempts = 4;
    for (int attempt = 0; attempt < attempts; ++attempt)
    {
        const auto state = latestVoiceState.load();
        if (state == nullptr)
            return false;

        const auto found = std::find (publishHandles.begin(), publishHandles.end(), state);
        if (found == publishHandles.end())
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

        const auto& sequence = publishSequences[(size_t) (found - publishHandles.begin())];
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

void SourceParams::setNumPotentials (int count) noexcept
{
    numPotentials.store (std::clamp (count, 0, Utilities::maxPotentials));
}

void SourceParams::publishPotentialList (std::shared_ptr<const Utilities::PTables> list)
{
    auto replaced = potentialList.exchange (std::move (list));
    // A retired list is no longer published, so once only this array holds it, nothing
    // else can reach it again.
    for (auto& retired : retiredPotentialLists)
        if (retired.use_count() == 1)
        {
            // Pairs with the release of the build that dropped it.
            std::atomic_thread_fence (std::memory_order_acquire);
            retired.reset();
        }
    for (auto& retired : retiredPotentialLists)
        if (retired == nullptr)
        {
            retired = std::move (replaced);
            return;
        }
}
