#include "editor/panels/ZavrinComponent.h"

#include "params/ParameterId.h"
#include "params/Params.h"
#include "widgets/ControlSizes.h"

#include <cmath>

ZavrinComponent::ZavrinComponent (Params& p)
    : params (&p),
      angleModButton (p.modulatorParams),
      abModButton (p.modulatorParams),
      baModButton (p.modulatorParams)
{
    auto& apvts = params->apvts;
    const auto accent = Constants::NEUTRAL_COLOR;
    const auto& synth = params->synthParams;

    addAndMakeVisible (modeRadio);
    modeRadio.setup ("Zavrin Sources", true, false, SynthParams::ZavrinModeValues, 1,
                     "(Zavrin Mode) Zavrins the two source oscillators I and II according to the mode", accent);
    modeRadio.linkAndAttach (apvts, parameterIdOf (synth.zavrinMode_));

    // Added hidden, like every row control: nothing shows until showControlsOf sets the visibility
    // for a mode.
    addChildComponent (continuousToggle);
    continuousToggle.linkAndAttach (apvts, parameterIdOf (synth.zavrinContinuous_));
    continuousToggle.setup (
        "Continuous", "(Zavrin Continuous) Continuously zavrin the source wave functions rather than just at note on",
        accent);

    setupRow (angleLabel, "Angle", angleSlider, synth.zavrinAngle_, "Angle",
              "(Zavrin Angle) Angle of the Beam-Splitter quorvane between the two sources", angleModButton,
              destZavrinAngle);
    setupRow (abLabel, "I to II", abSlider, synth.zavrinAB_, "I > II",
              "(Zavrin I > II) Strength of source I's sensitivity to source II", abModButton, destZavrinAB);
    setupRow (baLabel, "II to I", baSlider, synth.zavrinBA_, "II > I",
              "(Zavrin II > I) Strength of source II's sensitivity to source I", baModButton, destZavrinBA);

    // Only the weak updater is reached from the parameter's thread; the rows take their
    // state when the editor becomes visible and the mode's callbacks run again.
    modeCallbackRemover = params->synthParams.zavrinMode_->addCallback ([this] (int mode) { modeUpdate.set (mode); });
}

ZavrinComponent::~ZavrinComponent()
{
    // Without this call, a later change of mode would run a callback that still captures this
    // destroyed component.
    modeCallbackRemover();
}

void ZavrinComponent::setupRow (ControlLabel& rowLabel, const juce::String& labelText, ControlSlider<float>& slider,
                                const juce::RangedAudioParameter* parameter, const juce::String& sliderText,
                                const juce::String& tooltip, ModButton& modButton, DestinationType destination)
{
    const auto accent = Constants::NEUTRAL_COLOR;

    // Each piece of a row is a hidden child, so the row appears only when showControlsOf turns it
    // on.
    addChildComponent (rowLabel);
    rowLabel.setup (labelText, Constants::LABEL_FONT, Constants::LABEL_COLOR, juce::Justification::centredLeft);

    addChildComponent (slider);
    // The slider finds its parameter by the identifier taken from the parameter object, never from
    // a spelled string.
    slider.linkAndAttach (params->apvts, parameterIdOf (parameter));
    slider.setup (sliderText, false, false, tooltip, accent);
    slider.useBipolarLook();

    addChildComponent (modButton);
    // The offset is 0, so the button targets the destination exactly as it is passed in.
    modButton.setup (destination, 0, accent);
}

void ZavrinComponent::showControlsOf (int mode)
{
    // beam and cross cannot both be true. Any other mode hides every row and the toggle, leaving
    // only the radio.
    const bool beam = mode == (int) Mode::beam;
    const bool cross = mode == (int) Mode::cross;

    const std::initializer_list<juce::Component*> beamControls { &angleLabel, &angleSlider, &angleModButton,
                                                                 &continuousToggle };
    const std::initializer_list<juce::Component*> crossControls { &abLabel, &abSlider, &abModButton,
                                                                  &baLabel, &baSlider, &baModButton };
    for (auto* c : beamControls)
        c->setVisible (beam);
    for (auto* c : crossControls)
        c->setVisible (cross);
    // Visibility changes alone do not redraw this component's own area, so it repaints here.
    repaint();
}

void ZavrinComponent::resized()
{
    const int w = getWidth(), h = getHeight();
    const auto& radioLabel = modeRadio.getLabel();
    modeRadio.setBounds (juce::roundToInt (0.23f * (float) w), juce::roundToInt (0.03f * (float) h),
                         ControlSizes::scaled (165.0f),
                         radioLabel.getTrueHeight() + Constants::LABEL_GAP + Constants::RADIO_HEIGHT);

    const int x0 = juce::roundToInt (0.14f * (float) w);
    const int y1 = juce::roundToInt (0.39f * (float) h);
    const int y2 = juce::roundToInt (0.6f * (float) h);
    // The sliders are 20 longer than SLIDER_LENGTH at UI scale 1. The labels are lifted by 2, so
    // the text lines up with the slider track.
    const int extension = ControlSizes::scaled (20.0f);
    const int nudge = ControlSizes::scaled (-2.0f);

    // A row is as tall as the taller of the slider and its label. The button is centred in that
    // height; for a rowHeight of 20 and a modSize of 12, modDy = 10 - 6 = 4.
    const int rowHeight = juce::jmax (Constants::SLIDER_THICKNESS, angleLabel.getTrueHeight());
    const int modSize = Constants::MOD_BUTTON_SIZE;
    const int modDy = rowHeight / 2 - modSize / 2;

    // One slider column for every row, measured from the "Angle" caption.
    const int sx = x0 + angleLabel.getTrueWidth() + 2 * Constants::LABEL_GAP;
    const int sw = Constants::SLIDER_LENGTH + extension;
    // The button moves right by the same extension as the slider, so it keeps its usual distance
    // past the slider's end.
    const int bx = sx + Constants::MOD_BUTTON_SLIDER_OFF_X + extension;

    const auto placeRow = [&] (ControlLabel& rowLabel, ControlSlider<float>& slider, ModButton& modButton, int y) {
        rowLabel.setBounds (x0, y + nudge, rowLabel.getTrueWidth(), rowHeight);
        slider.setBounds (sx, y, sw, rowHeight);
        modButton.setBounds (bx, y + modDy, modSize, modSize);
    };
    placeRow (angleLabel, angleSlider, angleModButton, y1);
    // The angle row and the I > II row share y1. Beam and cross are never shown together, so the
    // two rows never appear at once.
    placeRow (abLabel, abSlider, abModButton, y1);
    placeRow (baLabel, baSlider, baModButton, y2);

    continuousToggle.setBounds (x0, y2, ControlSizes::toggleWidth ("Continuous"), Constants::TOGGLE_HEIGHT);
}
