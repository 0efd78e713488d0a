/*
 * Builds the top bar's controls and lays them out in one row from the left. The voice selector and
 * the pan and gain boxes are bound to their parameters in the hub's state. The presets browser and
 * the voice selector get fixed scaled widths, each caption gets its own text width, and the pan
 * and gain boxes get twice the LCD box width.
 */
#include "editor/Header.h"

#include "editor/RowLayout.h"

#include "params/ParameterId.h"
#include "params/Params.h"
#include "params/SynthParams.h"
#include "shared/Constants.h"

namespace
{
// Sizes at scale 1.
constexpr int marginX = 10;
constexpr int marginY = 8;
constexpr int presetsWidth = 580;
// Space before each caption group, at scale 1; inside a group, the control follows its caption
// after Constants::LABEL_GAP.
constexpr int groupGap = 30;
constexpr int voicesWidth = 45;
constexpr int mainBoxWidth = 80;
constexpr int mainBoxHeight = 17;

using Constants::scaledSize;
} // namespace

Header::Header (Params& hub) : params (hub), presets (*hub.presetManager)
{
    const auto neutral = Constants::NEUTRAL_COLOR.withAlpha (1.0f);
    // Each caption is made visible and set up as a left-justified LCD label.
    auto setUpCaption = [this] (ControlLabel& caption, const juce::String& text) {
        addAndMakeVisible (caption);
        caption.setup (text, Constants::LCD_LABEL_FONT, Constants::LCD_LABEL_COLOR, juce::Justification::centredLeft);
    };

    addAndMakeVisible (presets);

    setUpCaption (voicesLabel, "Voices:");
    addAndMakeVisible (voicesSelector);
    voicesSelector.setup (SynthParams::ActiveVoicesValues, "(# Voices) Number of active voices", neutral, false);
    // Ties the selector to the active-voices parameter, so it shows and sets that value.
    voicesSelector.linkAndAttach (params.apvts, parameterIdOf (params.synthParams.activeVoices_));

    // Shared by pan and gain: each box is attached to its parameter before setup and then given a
    // custom box size of mainBoxWidth by mainBoxHeight.
    auto setUpMainBox = [&] (ControlLabel& caption, const juce::String& text, LCDBox<float>& box,
                             const juce::RangedAudioParameter* parameter, const juce::String& help) {
        setUpCaption (caption, text);
        addAndMakeVisible (box);
        box.linkAndAttach (params.apvts, parameterIdOf (parameter));
        box.setup ({}, false, help, neutral);
        box.setCustomBoxSize (mainBoxWidth, mainBoxHeight);
    };
    setUpMainBox (panLabel, "Pan:", panBox, params.synthParams.mainPan_, "(Main Pan) Main panning of the device");
    setUpMainBox (gainLabel, "Gain:", gainBox, params.synthParams.mainGain_, "(Main Gain) Main gain of the device");
}

Header::~Header() = default;

void Header::paint (juce::Graphics& g)
{
    background.draw (g, getLocalBounds());
}

void Header::resized()
{
    // The row's first item, the presets, takes no gap; the later captions are set off by the
    // scaled groupGap.
    const int boxWidth = 2 * Constants::LCD_BOX_WIDTH;
    const int gap = scaledSize (groupGap);
    layOutRowFromLeft (getLocalBounds().reduced (scaledSize (marginX), scaledSize (marginY)),
                       { { 0, presets, scaledSize (presetsWidth) },
                         { gap, voicesLabel, voicesLabel.getTrueWidth() },
                         { Constants::LABEL_GAP, voicesSelector, scaledSize (voicesWidth) },
                         { gap, panLabel, panLabel.getTrueWidth() },
                         { Constants::LABEL_GAP, panBox, boxWidth },
                         { gap, gainLabel, gainLabel.getTrueWidth() },
                         { Constants::LABEL_GAP, gainBox, boxWidth } });
}
