/*
 * Draws the LCD check box: a square at the left, vertically centred, filled when the toggle state
 * is on and outlined otherwise, with the button text fitted to its right. The constructor installs
 * the look and the destructor removes it; setup copies the accent, made opaque, into it.
 */
#include "widgets/LCDToggle.h"

#include <cmath>

LCDToggle::LCDToggle()
{
    setLookAndFeel (&lcdLnf);
}

LCDToggle::~LCDToggle()
{
    setLookAndFeel (nullptr);
}

void LCDToggle::setup (const juce::String& buttonText, const juce::String& tooltip, juce::Colour colour)
{
    ControlButton::setup (buttonText, tooltip, colour);
    lcdLnf.accent = colour.withAlpha (1.0f);
}

void LCDToggle::LNF::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down)
{
    const float s = Constants::UI_SCALE;
    const auto bounds = button.getLocalBounds().toFloat();
    // The side is boxFactor of the height but at least boxMin x UI_SCALE: a 30-pixel button at
    // scale 1 gives max(6, 9) = 9.
    const float side = juce::jmax (boxMin * s, boxFactor * bounds.getHeight());
    const float boxX = bounds.getX() + boxLeft * s;
    // Flooring and then adding 0.5 puts the box's centre in the middle of a whole pixel row,
    // shifted by centreOffset.
    const float centreLine = std::floor (bounds.getY() + bounds.getHeight() / 2.0f + centreOffset * s);
    const juce::Rectangle<float> box (boxX, centreLine + 0.5f - side / 2.0f, side, side);

    auto colour = accent;
    // A press takes precedence over hover.
    if (down)
        colour = colour.brighter (pressedBrighten);
    else if (highlighted)
        colour = colour.brighter (hoverBrighten);

    g.setColour (colour.withAlpha (0.95f));
    if (button.getToggleState())
        g.fillRect (box);
    else
        g.drawRect (box, outline * s);

    // Text starts textGap past the box, clamped so the area never begins right of the button.
    const auto textArea = bounds.withLeft (juce::jmin (boxX + side + textGap * s, bounds.getRight()));
    g.setFont (Constants::LCD_LABEL_FONT);
    g.setColour (colour.withAlpha (0.98f));
    g.drawFittedText (button.getButtonText(), textArea.toNearestInt(), juce::Justification::centredLeft, 1);
}
