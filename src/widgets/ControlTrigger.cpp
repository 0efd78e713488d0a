/*
 * Paints a momentary round button: a dark body disc, a bezel, and a cap whose gradient changes
 * while held. While down it also shows an accent dot with a glow, and the caption always follows
 * the disc. The constructor makes a click leave the toggle state alone and fire on release rather
 * than on press, keeps the button out of keyboard focus, and gives both text colours the label
 * colour.
 */
#include "widgets/ControlTrigger.h"

#include "shared/Constants.h"
#include "widgets/ButtonPainting.h"

using namespace ButtonPainting;

ControlTrigger::ControlTrigger()
{
    setClickingTogglesState (false);
    setTriggeredOnMouseDown (false);
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
    setColour (juce::TextButton::textColourOnId, Constants::LABEL_COLOR);
    setColour (juce::TextButton::textColourOffId, Constants::LABEL_COLOR);
}

ControlTrigger::~ControlTrigger() = default;

void ControlTrigger::setup (const juce::String& buttonText, const juce::String& tooltip, juce::Colour colour)
{
    setButtonText (buttonText);
    setTooltip (tooltip);
    accent = colour;
}

void ControlTrigger::paintButton (juce::Graphics& g, bool, bool down)
{
    // Sizes in pixels: the trigger sits in rows sized by the panel.
    const auto bounds = getLocalBounds();
    // The height is capped at 60, less 2, and the body starts at y 1, leaving one pixel above and
    // below. A height of 24 gives d 22 and a body from y 1 to 23.
    const float d = juce::jmin ((float) bounds.getHeight(), 60.0f) - 2.0f;
    const auto body = disc (0.0f, 1.0f, d);
    const juce::Point<float> centre (d / 2.0f, 1.0f + d / 2.0f);

    const float ringWidth = juce::jmin (0.045f * d, 1.6f);
    const float m = juce::jmin (0.09f * d, 3.2f);
    // With d 22, m is 1.98 and k is 3.74, so the cap is 14.52 across and the dot radius is 3.99.
    const float k = juce::jmin (0.17f * d, 6.0f);
    const auto bezel = disc (m, 1.0f + m, d - 2.0f * m);
    const auto cap = disc (k, 1.0f + k, d - 2.0f * k);
    const float dotRadius = 0.275f * cap.getWidth();
    const float glowWidth = juce::jmin (0.1f * d, 2.6f);

    g.setGradientFill (diagonalGradient (body, juce::Colour (0xff151a1f), juce::Colour (0xff0e1215)));
    g.fillEllipse (body);
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.drawEllipse (insetDisc (body, 0.5f), ringWidth);

    g.setGradientFill (diagonalGradient (bezel, juce::Colour (0xff1b2127), juce::Colour (0xff0f1418)));
    g.fillEllipse (bezel);
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.drawEllipse (insetDisc (bezel, 0.9f), 1.0f);

    // The cap's gradient runs from its centre to its corner; a cap of no size has none.
    const juce::Colour capLight (0xff1a2026), capDark (0xff11161a);
    if (! cap.isEmpty())
    {
        // Held, the cap gets darker, partly transparent stops so it looks pushed in; released, a
        // brighter middle stop makes it look raised.
        if (down)
            g.setGradientFill (radialGradient (centre, capLight.withAlpha (0.35f), cap.getTopLeft(), capDark, 0.0,
                                               capDark.darker (0.3f), 0.75, capLight.withAlpha (0.3f)));
        else
            g.setGradientFill (radialGradient (centre, capLight, cap.getTopLeft(), capDark, 0.0,
                                               capLight.brighter (0.15f), 0.85, capDark.darker (0.15f)));
        g.fillEllipse (cap);
        g.setColour (juce::Colours::white.withAlpha (down ? 0.1f : 0.14f));
        g.drawEllipse (insetDisc (cap, 0.8f), 1.0f);
    }

    if (down)
    {
        g.setColour (accent.withAlpha (0.95f));
        g.fillEllipse (juce::Rectangle<float> (2.0f * dotRadius, 2.0f * dotRadius).withCentre (centre));
        // The glow reaches 0.8 glowWidth past the dot: with d 22, glowWidth is 2.2 and the glow
        // radius is 5.75.
        const float glowRadius = dotRadius + 0.8f * glowWidth;
        g.setColour (accent.withAlpha (0.2f));
        g.fillEllipse (juce::Rectangle<float> (2.0f * glowRadius, 2.0f * glowRadius).withCentre (centre));
    }

    g.setFont (Constants::LABEL_FONT);
    // The constructor gives both colours the same value, so the text only changes when pressed if
    // a caller sets them apart.
    g.setColour (findColour (down ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId));
    g.drawText (getButtonText(), textRightOfDisc (bounds, d), juce::Justification::centredLeft, true);
}
