/*
 * Keeps one source's editable state. The initial wave and the potential list sit behind atomic
 * shared pointers that readers load and writers replace whole. A field builder is rebuilt from the
 * potential strengths. registerParameterCallbacks wires parameter changes into the display, the
 * autosave flag and the field builder, and collects removal functions that the destructor runs.
 * The value-tree readers and writers pass both tables through WaveTreeCodec, and a failed read
 * keeps the current table.
 */
#include "params/SourceParams.h"

#include "params/WaveTreeCodec.h"

#include <algorithm>

// Starts from the same default wave that resetInitialWaveToDefault stores. The rebuild makes the
// field match the strengths before any parameter callback fires.
SourceParams::SourceParams()
    : initialWave (std::make_shared<Utilities::WFTables> (2)),
      potentialList (std::make_shared<Utilities::PTables>())
{
    fieldBuilder.rebuild();
}

SourceParams::~SourceParams()
{
    // Each remover detaches one callback that addRemover collected; empty functions are skipped.
    for (auto& remove : callbackRemovers)
        if (remove)
            remove();
}

void SourceParams::registerParameterCallbacks()
{
    uiParams.editInitOnly_->callback = [this] (bool on) { display.setEditInitOnly (on); };

    display.registerDisplayCallbacks (*this,
                                      [this] (std::function<void()> remover) { addRemover (std::move (remover)); });
    addRemover (uiParams.autoSaveEdits_->addCallback ([this] (bool on) { autoSaveEditsOn.store (on); }));

    // There is one callback per potential type. The captured type index makes each strength
    // parameter update only its own entry before the whole field is rebuilt.
    for (int type = 0; type < Utilities::numPotentialTypes; ++type)
    {
        auto* strength = uiParams.potentialStrength (type);
        // potentialStrength gives null only for a number outside the type range, which this loop
        // never passes.
        jassert (strength != nullptr);
        strength->callback = [this, type] (float v) {
            fieldBuilder.setStrengthFromParameter (type, v);
            fieldBuilder.rebuild();
        };
    }
}

void SourceParams::addRemover (std::function<void()> remover)
{
    callbackRemovers.push_back (std::move (remover));
}

void SourceParams::resetInitialWaveToDefault()
{
    initialWave.store (std::make_shared<Utilities::WFTables> (2));
}

bool SourceParams::readInitialWaveFromValueTree (const juce::ValueTree& parent, const juce::String& nodeName)
{
    auto wave = WaveTreeCodec::readInitialWave (parent, nodeName);
    // A null result means the node was absent or unreadable. The current wave is then kept, and
    // false tells the caller.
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
    QUORVANE_ASSERT_THREAD (MessageThread::isCurrentOrAbsent(), "message thread only");
    liveEdits.post (kind, std::move (payload));
}

void SourceParams::setLatestActiveVoice (int voice) noexcept
{
    voiceStates.setLatestVoice (voice);
    display.followLatestVoice (voice);
}

void SourceParams::publishVoiceState (const float* re, const float* im, const float* shaped) noexcept
{
    QUORVANE_ASSERT_THREAD (liveEdits.isAudioThread(), "audio thread only");
    voiceStates.publish (re, im, shaped);
}

void SourceParams::setNumPotentials (int count) noexcept
{
    // Clamps a stored or host-supplied count into 0..maxPotentials, so a count of -3 stores 0.
    numPotentials.store (std::clamp (count, 0, Utilities::maxPotentials));
}

void SourceParams::publishPotentialList (std::shared_ptr<const Utilities::PTables> list)
{
    // The replaced list is parked in a retired slot rather than freed here, so a reader that
    // loaded it still holds a live object.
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
    // The replaced list takes the first free slot, which the sweep above empties once no other
    // owner shares its list.
    for (auto& retired : retiredPotentialLists)
        if (retired == nullptr)
        {
            retired = std::move (replaced);
            return;
        }
}
