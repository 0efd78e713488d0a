/*
 * Builds one source's reinit page, binds each control to that source's parameters, and shows or
 * hides the interval controls as Auto and Sync change. The parameter callbacks may run on any
 * thread, so they only store into the MessageThreadValue members. Those members then call showAuto
 * and showSync. The two methods record autoOn and syncOn and derive every interval control's
 * visibility from both flags. The destructor unregisters both callbacks before the members they
 * write are destroyed.
 */
#include "source/pages/ReinitComponent.h"

#include "params/ParameterId.h"
#include "params/Params.h"
#include "source/SourceStyle.h"
#include "widgets/ControlSizes.h"

ReinitComponent::ReinitComponent (Params& p, juce::uint8 sourceIndex)
    : params (p),
      source (sourceIndex),
      rateModButton (p.modulatorParams)
{
    auto& apvts = params.apvts;
    const auto accent = SourceStyle::accent (source);
    // Any index but 0 selects the second source's parameters.
    auto& sourceParams = params.synthParams.sources[source == 0 ? 0 : 1];

    addAndMakeVisible (titleLabel);
    titleLabel.setup ("Reinitialize", Constants::LABEL_FONT, Constants::LABEL_COLOR, juce::Justification::centred);

    addAndMakeVisible (legatoToggle);
    legatoToggle.linkAndAttach (apvts, parameterIdOf (sourceParams.legatoReinit_));
    legatoToggle.setup ("Legato", "(Legato Reinit) When disabled legato notes won't reinitialize their quantum state",
                        accent);

    addAndMakeVisible (autoToggle);
    autoToggle.linkAndAttach (apvts, parameterIdOf (sourceParams.autoReinit_));
    autoToggle.setup ("Auto",
                      "(Auto Reinit) When enabled the quantum state will be automatically reinitialized at the set "
                      "interval",
                      accent);

    // From here on, controls are added invisible; showAuto and showSync decide later whether they
    // appear.
    addChildComponent (syncButton);
    syncButton.linkAndAttach (apvts, parameterIdOf (sourceParams.autoReinitSync_));
    syncButton.setup ("Sync", "(Auto Reinit Sync) When enabled auto reinit intervals will be in synced note divisions",
                      accent);

    addChildComponent (timeKnob);
    timeKnob.linkAndAttach (apvts, parameterIdOf (sourceParams.autoReinitTimeMs_));
    timeKnob.setup ("Rate", "(Auto Time MS) Time in ms for the auto reinit interval", accent);

    addChildComponent (syncKnob);
    syncKnob.linkAndAttach (apvts, parameterIdOf (sourceParams.autoReinitTimeSync_));
    syncKnob.setup ("Rate", "(Auto Time Sync) Time in synced note divisions for the auto reinit interval", accent);

    addChildComponent (rateModButton);
    rateModButton.setupForSource (destAutoRate, source, accent);

    // Either switch may change on any thread; the values reach the controls on the
    // message thread.
    autoReinitRemover = sourceParams.autoReinit_->addCallback ([this] (bool on) { autoValue.set (on); });
    // Each addCallback returns a function that unregisters it; the destructor calls both.
    autoSyncRemover = sourceParams.autoReinitSync_->addCallback ([this] (bool on) { syncValue.set (on); });
}

ReinitComponent::~ReinitComponent()
{
    // Waits for a call under way on another thread, so none can reach the values later.
    autoReinitRemover();
    autoSyncRemover();
}

// The Sync button and the mod button follow Auto alone. The knobs also depend on the last Sync
// value. For example, Auto on with syncOn true shows syncKnob and hides timeKnob.
void ReinitComponent::showAuto (bool on)
{
    autoOn = on;
    syncButton.setVisible (on);
    rateModButton.setVisible (on);
    syncKnob.setVisible (on && syncOn);
    timeKnob.setVisible (on && ! syncOn);
    repaint();
}

// The Sync value is kept while Auto is off, so turning Auto on later shows the matching knob.
// While Auto is off, both knobs stay hidden.
void ReinitComponent::showSync (bool on)
{
    syncOn = on;
    syncKnob.setVisible (autoOn && on);
    timeKnob.setVisible (autoOn && ! on);
    repaint();
}

void ReinitComponent::resized()
{
    using namespace Constants;
    const int w = getWidth(), h = getHeight();
    // p and q turn fractions of width and height into pixels; for example, with h = 200, q (0.45f)
    // puts the Auto toggle at y = 90.
    const auto p = [w] (float f) { return SourceStyle::fraction (f, w); };
    const auto q = [h] (float f) { return SourceStyle::fraction (f, h); };

    const int tw = titleLabel.getTrueWidth();
    // Centred horizontally at the text's true width.
    titleLabel.setBounds (w / 2 - tw / 2, q (0.02f), tw, LABEL_HEIGHT);

    const int x0 = p (0.03f);
    legatoToggle.setBounds (x0, q (0.2f), ControlSizes::toggleWidth (legatoToggle.getButtonText()), TOGGLE_HEIGHT);
    autoToggle.setBounds (x0, q (0.45f), ControlSizes::toggleWidth (autoToggle.getButtonText()), TOGGLE_HEIGHT);
    // The widths come from each control's own text, so they follow the UI scale.
    syncButton.setBounds (x0, q (0.75f), ControlSizes::buttonWidth (syncButton.getButtonText()), BUTTON_HEIGHT);

    // The two rate knobs share one place; only one shows at a time.
    auto& knobLabel = syncKnob.getLabel();
    // Both knobs have the same "Rate" caption, so the sync knob's label measures the shared place.
    // The place is as wide as the wider of caption and dial.
    const int kw = juce::jmax (knobLabel.getTrueWidth(), KNOB_HEIGHT);
    const int kh = knobLabel.getTrueHeight() + LABEL_GAP + KNOB_HEIGHT;
    // Right-aligned with a 4% margin; for example, w = 300 and kw = 50 give kx = 300 - 12 - 50 =
    // 238.
    const int kx = w - p (0.04f) - kw, ky = q (0.38f);
    syncKnob.setBounds (kx, ky, kw, kh);
    timeKnob.setBounds (kx, ky, kw, kh);
    // Placed from the knob's horizontal centre, less the offset and the button's own size, so it
    // lies beside whichever knob shows.
    rateModButton.setBounds (kx + kw / 2 - MOD_BUTTON_KNOB_OFF_X - MOD_BUTTON_SIZE, ky + MOD_BUTTON_KNOB_OFF_Y,
                             MOD_BUTTON_SIZE, MOD_BUTTON_SIZE);
}
