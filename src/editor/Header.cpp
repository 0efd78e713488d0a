#include "editor/Header.h"

#include "params/Params.h"
#include "params/SynthParams.h"
#include "shared/Constants.h"

namespace
{
// Sizes at scale 1.
constexpr float marginX = 10.0f;
constexpr float marginY = 8.0f;
constexpr float presetsWidth = 580.0f;
constexpr float groupGap = 30.0f;
constexpr float voicesWidth = 45.0f;
constexpr int mainBoxWidth = 80;
constexpr int mainBoxHeight = 17;

int scaled (float size)
{
    return juce::roundToInt (size * Constants::UI_SCALE);
}
} // namespace

Header::Header (Params& hub) : params (hub), presets (*hub.presetManager)
{
    const auto neutral = Constants::NEUTRAL_COLOR.withAlpha (1.0f);
    auto setUpCaption = [this] (ControlLabel& caption, const juce::String& text)
    {
        addAndMakeVisible (caption);
        caption.setup (text, Constants::LCD_LABEL_FONT, Constants::LCD_LABEL_COLOR, juce::Justification::centredLeft);
    };

    addAndMakeVisible (presets);

    setUpCaption (voicesLabel, "Voices:");
    addAndMakeVisible (voicesSelector);
    voicesSelector.setup (SynthParams::ActiveVoicesValues, "(# Voices) Number of active voices", neutral, false);
    voicesSelector.linkAndAttach (params.apvts, "activeVoices_");

    auto setUpMainBox = [&] (ControlLabel& caption, const juce::String& text, LCDBox<float>& box, const juce::String& paramID,
                             const juce::String& help)
    {
        setUpCaption (caption, text);
        addAndMakeVisible (box);
        box.linkAndAttach (params.apvts, paramID);
        box.setup ({}, false, help, neutral);
        box.setCustomBoxSize (mainBoxWidth, mainBoxHeight);
    };
    setUpMainBox (panLabel, "Pan:", panBox, "mainPan_", "(Main Pan) Main panning of the device");
    setUpMainBox (gainLabel, "Gain:", gainBox, "mainGain_", "(Main Gain) Main gain of the device");
}

Header::~Header() = default;

void Header::paint (juce::Graphics& g)
{
    drawFramedLCDPanel (g, getLocalBounds());
}

void Header::resized()
{
    const int mx = scaled (marginX);
    const int my = scaled (marginY);
    auto row = getLocalBounds().reduced (mx, my);

    const int boxWidth = 2 * Constants::LCD_BOX_WIDTH;
    const struct
    {
        int gap;
        juce::Component& piece;
        int width;
    } pieces[] = { { 0, presets, scaled (presetsWidth) },
                   { scaled (groupGap), voicesLabel, voicesLabel.getTrueWidth() },
                   { Constants::LABEL_GAP, voicesSelector, scaled (voicesWidth) },
                   { scaled (groupGap), panLabel, panLabel.getTrueWidth() },
                   { Constants::LABEL_GAP, panBox, boxWidth },
                   { scaled (groupGap), gainLabel, gainLabel.getTrueWidth() },
                   { Constants::LABEL_GAP, gainBox, boxWidth } };
    for (const auto& p : pieces)
    {
        row.removeFromLeft (p.gap);
        p.piece.setBounds (row.removeFromLeft (p.width));
    }
}
