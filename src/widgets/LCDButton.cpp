/*
 * Paints a button in the LCD style: accent corner brackets around its inset frame, with its text
 * fitted inside in the LCD label font. setup runs ControlButton's setup and then gives the look an
 * opaque accent.
 */
#include "widgets/LCDButton.h"

#include "widgets/LcdPainting.h"

LCDButton::LCDButton()
{
    setLookAndFeel (&lcdLnf);
}

LCDButton::~LCDButton()
{
    setLookAndFeel (nullptr);
}

void LCDButton::setup (const juce::String& buttonText, const juce::String& tooltip, juce::Colour colour)
{
    ControlButton::setup (buttonText, tooltip, colour);
    lcdLnf.accent = colour.withAlpha (1.0f);
}

void LCDButton::LNF::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down)
{
    const float s = Constants::UI_SCALE;
    const auto frame = button.getLocalBounds().toFloat().reduced (inset);
    if (frame.getWidth() <= 0.0f || frame.getHeight() <= 0.0f)
        return;

    const float alpha = button.isEnabled() ? 0.98f : 0.55f;
    auto colour = accent.withAlpha (alpha);
    // A pressed button takes the pressed colour over any hover brightening; either way, alpha
    // follows the enabled state.
    if (down)
        colour = pressedColour.withAlpha (alpha);
    else if (highlighted)
        colour = colour.brighter (hoverBrighten);

    // The thickness setting is clamped to 1..3 before scaling.
    const float t = s * juce::jlimit (1.0f, 3.0f, thickness);
    const float arm = juce::jmax (bracketFactor * juce::jmin (frame.getWidth(), frame.getHeight()), 2.0f * s);
    g.setColour (colour);
    drawCornerBrackets (g, frame, t, arm);

    const auto& font = Constants::LCD_LABEL_FONT;
    // Padding is a share of the font height, but at least 6 scaled pixels across and 2 down; the
    // text is fitted on a single line.
    const int padX = juce::jmax (juce::roundToInt (6.0f * s), juce::roundToInt (padXFactor * font.getHeight()));
    const int padY = juce::jmax (juce::roundToInt (2.0f * s), juce::roundToInt (padYFactor * font.getHeight()));
    g.setFont (font);
    g.drawFittedText (button.getButtonText(), frame.toNearestInt().reduced (padX, padY), juce::Justification::centred,
                      1);
}
