/*
 * Implements the bevelled push button. The constructor installs the button's own look, and setup
 * stores its text, help text and accent. The look paints a plate, an inset face and an accent ring
 * when the button is on, then the text over a one-pixel shadow.
 */
#include "widgets/ControlButton.h"

#include "widgets/ButtonPainting.h"

using namespace ButtonPainting;

ControlButton::ControlButton()
{
    setLookAndFeel (&lnf);
}

ControlButton::~ControlButton()
{
    // The look is a member that dies with the button, so the component must stop pointing at it
    // first.
    setLookAndFeel (nullptr);
}

void ControlButton::setup (const juce::String& buttonText, const juce::String& tooltip, juce::Colour colour)
{
    setButtonText (buttonText);
    setTooltip (tooltip);
    lnf.accent = colour;
}

void ControlButton::LNF::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    const float s = Constants::UI_SCALE;
    const auto bounds = button.getLocalBounds().toFloat();
    const float h = bounds.getHeight();
    const bool on = button.getToggleState();

    const auto plate = bounds.reduced (s);
    // Below a 12-pixel height the corner stays at 6 scaled pixels; otherwise it is half the height
    // up to 14, e.g. h 20 gives 10 and h 40 gives 14 at scale 1.
    const float plateRadius = h / 2.0f < 6.0f * s ? 6.0f * s : juce::jmin (14.0f * s, h / 2.0f);
    const float faceInset = juce::jlimit (2.0f * s, 5.0f * s, 0.12f * h);
    const auto face = plate.reduced (faceInset);
    const float faceRadius = juce::jmax (plateRadius - faceInset, 2.0f * s);

    g.setGradientFill (diagonalGradient (plate, juce::Colour (0xff1b2127), juce::Colour (0xff0e1216)));
    g.fillRoundedRectangle (plate, plateRadius);
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.drawRoundedRectangle (plate, plateRadius, s);

    g.setGradientFill (diagonalGradient (face, juce::Colour (0xff0f1418), juce::Colour (0xff0a0d10)));
    g.fillRoundedRectangle (face, faceRadius);

    if (on)
    {
        g.setColour (accent.withAlpha (1.0f));
        g.drawRoundedRectangle (face.reduced (0.6f * s), faceRadius, s);
    }

    const auto text = button.getButtonText();
    g.setFont (Constants::SELECTION_FONT);
    {
        // The shadow copy, shifted down one scaled pixel, is clipped to the face so it never marks
        // the plate.
        const juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (face.toNearestInt());
        g.setColour (juce::Colours::black.withAlpha (0.35f));
        g.drawText (text, face.translated (0.0f, s).toNearestInt(), juce::Justification::centred, true);
    }
    g.setColour (on ? accent.withAlpha (0.98f) : juce::Colour (0xffc9d1d7).withAlpha (0.92f));
    g.drawText (text, face, juce::Justification::centred, true);
}
