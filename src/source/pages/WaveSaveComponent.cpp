/*
 * Builds the source's initial-wave page: two switches and five triggers, each colouring with the
 * source's accent. Save and Revert start hidden. A callback on the autosave switch stores each
 * value in autoSaveValue, which passes it to showAutoSave to hide them while autosave is on. The
 * triggers' click actions call into Params with the source number, except Clear, which replaces
 * the initial wave with an empty block of the same size. resized places the controls at fixed
 * fractions of the page.
 */
#include "source/pages/WaveSaveComponent.h"

#include "params/ParameterId.h"
#include "params/Params.h"
#include "source/SourceStyle.h"
#include "widgets/ControlSizes.h"

#include <memory>

namespace
{
// The initial-edit switch and the voice trigger take this much more room than they measure.
constexpr int widerControl = 30;
} // namespace

WaveSaveComponent::WaveSaveComponent (Params& p, juce::uint8 sourceIndex) : params (&p), source (sourceIndex)
{
    auto& apvts = params->apvts;
    const auto accent = SourceStyle::accent (source);
    // Any source index other than 0 counts as the second source; the same number is captured by
    // the trigger actions below.
    const int sourceNumber = source == 0 ? 0 : 1;
    const auto& ui = params->synthParams.sources[(size_t) sourceNumber].uiParams;

    addAndMakeVisible (initialEditToggle);
    initialEditToggle.setup ("Initial State Edit",
                             "(Edit Init Only) If on only the initial wave state is editable/viewable. Otherwise, it "
                             "only is when voices are off and if not the active voices are",
                             accent);
    initialEditToggle.linkAndAttach (apvts, parameterIdOf (ui.editInitOnly_));

    addAndMakeVisible (autoSaveToggle);
    autoSaveToggle.linkAndAttach (apvts, parameterIdOf (ui.autoSaveEdits_));
    autoSaveToggle.setup ("Autosave Edits",
                          "(Autosave Edits) Whenever the initial state is edited, it is automatically stored to memory "
                          "for presets/recollection. Otherwise trigger saves manually",
                          accent);

    // A trigger that starts hidden is still added as a child, so showAutoSave only has to flip its
    // visibility.
    const auto setUpTrigger = [&] (ControlTrigger& trigger, bool visible, const juce::String& text,
                                   const juce::String& help, std::function<void()> action) {
        addChildComponent (trigger);
        trigger.setVisible (visible);
        trigger.setup (text, help, accent);
        trigger.onClick = std::move (action);
    };
    setUpTrigger (clearButton, true, "Clear", "(Clear) Clears the initial state values",
                  [this] { clearInitialState(); });
    // Starts hidden; showAutoSave shows it only while autosave is off.
    setUpTrigger (saveButton, false, "Save Init",
                  "(Save Initial) If Autosave is disabled, use this to store the current initial state manually "
                  "(for preset recollection or reversion)",
                  [this, sourceNumber] { params->snapshotInitialStateToTree (sourceNumber); });
    setUpTrigger (useVoiceButton, true, "Use Current Voice",
                  "(Use Current Voice) If a voice is active this sets the latest voice's current state as the "
                  "initial state",
                  [this, sourceNumber] { params->saveVoiceToInitial (sourceNumber); });
    // Starts hidden; like Save, it shows only while autosave is off.
    setUpTrigger (revertButton, false, "Revert",
                  "(Revert) If Autosave is disabled, this reverts the initial state to the last stored state",
                  [this, sourceNumber] { params->revertInitialState (sourceNumber); });
    setUpTrigger (copyButton, true, "Copy",
                  "(Copy Over) This copies the initial state and all Potentials over to the other source",
                  [this, sourceNumber] { params->copyOverState (sourceNumber); });

    // The switch may change on any thread; its value reaches the buttons on the message thread.
    autoSaveCallbackRemover = ui.autoSaveEdits_->addCallback ([this] (bool on) { autoSaveValue.set (on); });
}

WaveSaveComponent::~WaveSaveComponent()
{
    // Waits for a call under way on another thread, so none can reach the value later.
    autoSaveCallbackRemover();
}

void WaveSaveComponent::showAutoSave (bool on)
{
    // Save and Revert are hidden together while autosave is on and shown together while it is off.
    saveButton.setVisible (! on);
    revertButton.setVisible (! on);
    repaint();
}

void WaveSaveComponent::clearInitialState()
{
    // Maps the index the same way as the constructor, so Clear acts on the same source as the
    // other triggers.
    const int sourceNumber = source == 0 ? 0 : 1;
    auto& sourceParams = params->synthParams.sources[(size_t) sourceNumber];

    // A new block of the same shape (blocks start as zeros), published whole: voices
    // starting meanwhile see the old or the new wave.
    const auto current = sourceParams.getInitialWave();
    // The new block takes the current block's table count, so only the values change, not the
    // size.
    auto cleared = std::make_shared<Utilities::WFTables> ((std::size_t) current->numTables);
    // The block is handed over as const, so nothing can alter it once voices share it.
    sourceParams.setInitialWave (std::shared_ptr<const Utilities::WFTables> (std::move (cleared)));

    // Called only once the cleared block is in place.
    params->initialEditTrigger (sourceNumber);
    // The display is refreshed last, after the new wave is set.
    sourceParams.updateWaveVisual();
}

void WaveSaveComponent::resized()
{
    using namespace Constants;
    const int w = getWidth(), h = getHeight();
    const auto p = [w] (float f) { return SourceStyle::fraction (f, w); };
    const auto q = [h] (float f) { return SourceStyle::fraction (f, h); };

    // Switch and trigger widths are measured from their button text, so relabelling a control
    // resizes it.
    const auto toggleWidth = [] (ControlToggle& toggle) { return ControlSizes::toggleWidth (toggle.getButtonText()); };
    const auto triggerWidth = [] (ControlTrigger& trigger) {
        return ControlSizes::triggerWidth (trigger.getButtonText());
    };

    // The trigger rows advance by the switch height, not the trigger height.
    const int step = q (0.032f) + TOGGLE_HEIGHT;
    const int row1 = q (0.25f) + step, row2 = row1 + step, row3 = row2 + step;

    // The extra room of the wider controls ends at the page's edge.
    const auto widened = [w] (int x, int width) { return juce::jmax (0, juce::jmin (width + widerControl, w - x)); };

    initialEditToggle.setBounds (p (0.24f), q (0.08f), widened (p (0.24f), toggleWidth (initialEditToggle)),
                                 TOGGLE_HEIGHT);
    autoSaveToggle.setBounds (p (0.12f), q (0.25f), toggleWidth (autoSaveToggle), TOGGLE_HEIGHT);
    // Save and Revert share the first trigger row, Use Current Voice has the second alone, and
    // Clear and Copy share the third.
    saveButton.setBounds (p (0.167f), row1, triggerWidth (saveButton), TRIGGER_HEIGHT);
    revertButton.setBounds (p (0.61f), row1, triggerWidth (revertButton), TRIGGER_HEIGHT);
    // Use Current Voice is widened like the initial-edit switch, up to the page edge.
    useVoiceButton.setBounds (p (0.204f), row2, widened (p (0.204f), triggerWidth (useVoiceButton)), TRIGGER_HEIGHT);
    clearButton.setBounds (p (0.24f), row3, triggerWidth (clearButton), TRIGGER_HEIGHT);
    copyButton.setBounds (p (0.61f), row3, triggerWidth (copyButton), TRIGGER_HEIGHT);
}
