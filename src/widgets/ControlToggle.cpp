/*
 * Gives a toggle its own look, which paints a round switch. The switch has a dark outer disc with
 * a faint sheen and a dark ring, and a darker inner disc. When on, it adds a core, an accent face,
 * a glow and an accent ring. The constructor installs the look and the caption colour, and setup
 * sets the text, tooltip and accent. The destructor detaches the look before the member lnf goes
 * away.
 */
#include "widgets/ControlToggle.h"

#include "shared/Constants.h"
#include "widgets/ButtonPainting.h"

using namespace ButtonPainting;

ControlToggle::ControlToggle()
{
    setLookAndFeel (&lnf);
    setColour (juce::ToggleButton::textColourId, Constants::LABEL_COLOR);
}

ControlToggle::~ControlToggle()
{
    // Members die before the base classes, so clearing the look here keeps the button from
    // pointing at the destroyed lnf while its base destructors run.
    setLookAndFeel (nullptr);
}

void ControlToggle::setup (const juce::String& buttonText, const juce::String& tooltip, juce::Colour colour)
{
    setButtonText (buttonText);
    setTooltip (tooltip);
    // Nothing repaints here, so the new accent shows at the next paint.
    lnf.accent = colour;
}

void ControlToggle::LNF::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    const float s = Constants::UI_SCALE;
    const auto bounds = button.getLocalBounds();
    const float w = (float) bounds.getWidth(), h = (float) bounds.getHeight();
    const bool hasText = button.getButtonText().isNotEmpty();

    // The disc diameter is the height capped at 96, less twice the rounded scale: with h 40 and s
    // 1, d is 38.
    const float d = juce::jmin (h, 96.0f) - 2.0f * (float) juce::roundToInt (s);
    const float oy = (h - d) / 2.0f;
    // With text, the disc sits at the left edge so the caption can follow it; without text, it is
    // centred across the width. Vertically it is always centred.
    const float ox = hasText ? 0.0f : (w - d) / 2.0f;
    const juce::Point<float> centre (ox + d / 2.0f, oy + d / 2.0f);

    const float ringWidth = juce::jmin (0.04f * d, 2.0f * s);
    const float m = juce::jmin (0.115f * d, 4.5f * s);
    // k includes m, so the core is inset further than the inner disc. With d 38 and s 1, m is
    // 4.37, k is 6 + 4.37 = 10.37 and the core is 17.26 across.
    const float k = juce::jmin (0.175f * d, 6.0f * s) + m;
    const auto outer = disc (ox, oy, d);
    const auto inner = disc (ox + m, oy + m, d - 2.0f * m);
    // The jmax keeps the core from going negative on small discs; at zero no core is painted and
    // coreGlow is zero.
    const float coreDiameter = juce::jmax (0.0f, d - 2.0f * k);
    const auto core = disc (ox + k, oy + k, coreDiameter);
    const float coreGlow = coreDiameter > 0.0f ? 0.35f * coreDiameter : 0.0f;
    const float dotWidth = juce::jmin (0.055f * d, 1.8f * s);

    g.setGradientFill (diagonalGradient (outer, juce::Colour (0xff1a1e22), juce::Colour (0xff0e1215)));
    g.fillEllipse (outer);

    // Sheen over the left side, from 7 to 11 o'clock.
    juce::Path sheen;
    const auto sheenDisc = insetDisc (outer, s);
    sheen.addPieSegment (sheenDisc, juce::degreesToRadians (-150.0f), juce::degreesToRadians (-30.0f), 0.14f);
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.06f), 0.0f, outer.getY(),
                                             juce::Colours::white.withAlpha (0.0f), 0.0f, outer.getBottom(), false));
    g.fillPath (sheen);

    g.setColour (juce::Colours::black.withAlpha (0.4f));
    g.drawEllipse (insetDisc (outer, s / 2.0f), ringWidth);

    g.setGradientFill (diagonalGradient (inner, juce::Colour (0xff171c21), juce::Colour (0xff090c0f)));
    g.fillEllipse (inner);
    g.setColour (juce::Colours::black.withAlpha (0.38f));
    g.drawEllipse (insetDisc (inner, s), s);

    // Off, only the dark discs are drawn.
    if (button.getToggleState())
    {
        if (coreDiameter > 0.0f)
        {
            g.setGradientFill (radialGradient (centre, juce::Colour (0xff0f1419).darker (0.15f), core.getTopLeft(),
                                               juce::Colour (0xff1a2026), 0.0, juce::Colour (0xff0f1419).darker (0.25f),
                                               0.75, juce::Colour (0xff1a2026).withAlpha (0.7f)));
            g.fillEllipse (core);
            g.setColour (juce::Colours::white.withAlpha (0.08f));
            g.drawEllipse (insetDisc (core, 0.7f * s), s);
        }

        g.setColour (accent.withAlpha (0.95f));
        g.fillEllipse (insetDisc (inner, 2.0f * s));
        // With d 38 and s 1, dotWidth is 1.8 and coreGlow is 6.04, so the glow radius is 7.12
        // around the centre.
        const float glowRadius = 0.6f * dotWidth + coreGlow;
        g.setColour (accent.withAlpha (0.1f));
        g.fillEllipse (juce::Rectangle<float> (2.0f * glowRadius, 2.0f * glowRadius).withCentre (centre));
        g.setColour (accent.withAlpha (0.24f));
        g.drawEllipse (insetDisc (outer, 1.2f * s), 1.2f * s);
    }

    if (hasText)
    {
        g.setFont (Constants::LABEL_FONT);
        g.setColour (button.findColour (juce::ToggleButton::textColourId));
        // The caption goes right of the disc in the textColourId colour set by the constructor;
        // text too long for the space is cut with an ellipsis.
        g.drawText (button.getButtonText(), textRightOfDisc (bounds, d), juce::Justification::centredLeft, true);
    }
}
