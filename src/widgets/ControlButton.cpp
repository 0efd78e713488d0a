#include "widgets/ControlButton.h"

#include <cmath>

namespace
{
juce::ColourGradient diagonalGradient (juce::Rectangle<float> area, juce::Colour topLeft, juce::Colour bottomRight)
{
    return { topLeft, area.getTopLeft(), bottomRight, area.getBottomRight(), false };
}

// A radial gradient from centre to the point edge, with two more stops; a stop at 0
// replaces the centre colour, as the framework's gradient does.
juce::ColourGradient radialGradient (juce::Point<float> centre, juce::Colour inner, juce::Point<float> edge,
                                     juce::Colour outer, double firstStop, juce::Colour firstColour, double secondStop,
                                     juce::Colour secondColour)
{
    juce::ColourGradient gradient (inner, centre, outer, edge, true);
    gradient.addColour (firstStop, firstColour);
    gradient.addColour (secondStop, secondColour);
    return gradient;
}

// The square of side d at (x, y), as a circle's bounds.
juce::Rectangle<float> disc (float x, float y, float d)
{
    return { x, y, juce::jmax (0.0f, d), juce::jmax (0.0f, d) };
}

// The disc shrunk by inset on every side, about its centre.
juce::Rectangle<float> insetDisc (juce::Rectangle<float> circle, float inset)
{
    return circle.reduced (inset);
}

// Where the text of a round control begins: right of the disc with two caption gaps.
juce::Rectangle<int> textRightOfDisc (juce::Rectangle<int> bounds, float discDiameter)
{
    const int left = bounds.getX() + (int) (2.0f * (float) Constants::LABEL_GAP + discDiameter);
    return bounds.withLeft (juce::jmin (left, bounds.getRight()));
}
} // namespace

//==============================================================================
ControlButton::ControlButton()
{
    setLookAndFeel (&lnf);
}

ControlButton::~ControlButton()
{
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
        const juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (face.toNearestInt());
        g.setColour (juce::Colours::black.withAlpha (0.35f));
        g.drawText (text, face.translated (0.0f, s).toNearestInt(), juce::Justification::centred, true);
    }
    g.setColour (on ? accent.withAlpha (0.98f) : juce::Colour (0xffc9d1d7).withAlpha (0.92f));
    g.drawText (text, face, juce::Justification::centred, true);
}

//==============================================================================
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
    if (down)
        colour = pressedColour.withAlpha (alpha);
    else if (highlighted)
        colour = colour.brighter (hoverBrighten);

    const float t = s * juce::jlimit (1.0f, 3.0f, thickness);
    const float arm = juce::jmax (bracketFactor * juce::jmin (frame.getWidth(), frame.getHeight()), 2.0f * s);
    g.setColour (colour);
    drawCornerBrackets (g, frame, t, arm);

    const auto& font = Constants::LCD_LABEL_FONT;
    const int padX = juce::jmax (juce::roundToInt (6.0f * s), juce::roundToInt (padXFactor * font.getHeight()));
    const int padY = juce::jmax (juce::roundToInt (2.0f * s), juce::roundToInt (padYFactor * font.getHeight()));
    g.setFont (font);
    g.drawFittedText (button.getButtonText(), frame.toNearestInt().reduced (padX, padY), juce::Justification::centred,
                      1);
}

//==============================================================================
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
    const float side = juce::jmax (boxMin * s, boxFactor * bounds.getHeight());
    const float boxX = bounds.getX() + boxLeft * s;
    const float centreLine = std::floor (bounds.getY() + bounds.getHeight() / 2.0f + centreOffset * s);
    const juce::Rectangle<float> box (boxX, centreLine + 0.5f - side / 2.0f, side, side);

    auto colour = accent;
    if (down)
        colour = colour.brighter (pressedBrighten);
    else if (highlighted)
        colour = colour.brighter (hoverBrighten);

    g.setColour (colour.withAlpha (0.95f));
    if (button.getToggleState())
        g.fillRect (box);
    else
        g.drawRect (box, outline * s);

    const auto textArea = bounds.withLeft (juce::jmin (boxX + side + textGap * s, bounds.getRight()));
    g.setFont (Constants::LCD_LABEL_FONT);
    g.setColour (colour.withAlpha (0.98f));
    g.drawFittedText (button.getButtonText(), textArea.toNearestInt(), juce::Justification::centredLeft, 1);
}

//==============================================================================
ControlToggle::ControlToggle()
{
    setLookAndFeel (&lnf);
    setColour (juce::ToggleButton::textColourId, Constants::LABEL_COLOR);
}

ControlToggle::~ControlToggle()
{
    setLookAndFeel (nullptr);
}

void ControlToggle::setup (const juce::String& buttonText, const juce::String& tooltip, juce::Colour colour)
{
    setButtonText (buttonText);
    setTooltip (tooltip);
    lnf.accent = colour;
}

void ControlToggle::LNF::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    const float s = Constants::UI_SCALE;
    const auto bounds = button.getLocalBounds();
    const float w = (float) bounds.getWidth(), h = (float) bounds.getHeight();
    const bool hasText = button.getButtonText().isNotEmpty();

    const float d = juce::jmin (h, 96.0f) - 2.0f * (float) juce::roundToInt (s);
    const float oy = (h - d) / 2.0f;
    const float ox = hasText ? 0.0f : (w - d) / 2.0f;
    const juce::Point<float> centre (ox + d / 2.0f, oy + d / 2.0f);

    const float ringWidth = juce::jmin (0.04f * d, 2.0f * s);
    const float m = juce::jmin (0.115f * d, 4.5f * s);
    const float k = juce::jmin (0.175f * d, 6.0f * s) + m;
    const auto outer = disc (ox, oy, d);
    const auto inner = disc (ox + m, oy + m, d - 2.0f * m);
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
        g.drawText (button.getButtonText(), textRightOfDisc (bounds, d), juce::Justification::centredLeft, true);
    }
}

//==============================================================================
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
    const float d = juce::jmin ((float) bounds.getHeight(), 60.0f) - 2.0f;
    const auto body = disc (0.0f, 1.0f, d);
    const juce::Point<float> centre (d / 2.0f, 1.0f + d / 2.0f);

    const float ringWidth = juce::jmin (0.045f * d, 1.6f);
    const float m = juce::jmin (0.09f * d, 3.2f);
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
        const float glowRadius = dotRadius + 0.8f * glowWidth;
        g.setColour (accent.withAlpha (0.2f));
        g.fillEllipse (juce::Rectangle<float> (2.0f * glowRadius, 2.0f * glowRadius).withCentre (centre));
    }

    g.setFont (Constants::LABEL_FONT);
    g.setColour (findColour (down ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId));
    g.drawText (getButtonText(), textRightOfDisc (bounds, d), juce::Justification::centredLeft, true);
}
