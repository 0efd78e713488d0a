/*
 * Lays out and paints the cursor panel's four mode buttons. layoutButtons puts buttons 2 and 3 in
 * an upper row with wide side margins and buttons 0 and 1 in a lower, wider row. The look paints
 * no background and draws each word in the LCD cursor font: the accent when on, a dim colour when
 * off, at half alpha when disabled. The selected word also gets corner brackets. setAccent
 * installs the look on the buttons that exist, so it must follow their creation; the destructor
 * detaches it from each.
 */
#include "widgets/CursorModeRadio.h"

#include "shared/Constants.h"

#include <cmath>

CursorModeRadio::CursorModeRadio() = default;

CursorModeRadio::~CursorModeRadio()
{
    for (auto& button : buttons)
        button->setLookAndFeel (nullptr);
}

void CursorModeRadio::setAccent (juce::Colour colour)
{
    // The accent is kept opaque; the brackets apply their own alpha later.
    lnf.accent = colour.withAlpha (1.0f);
    // Only buttons already created get the look.
    for (auto& button : buttons)
        button->setLookAndFeel (&lnf);
}

void CursorModeRadio::layoutButtons()
{
    constexpr int numCursorModes = 4;
    // With fewer than four buttons nothing is placed; buttons beyond index 3 are never placed.
    if (getNumButtons() < numCursorModes)
        return;

    const auto bounds = getLocalBounds();
    const int w = bounds.getWidth(), h = bounds.getHeight();
    // With h 100: topCut is 12, bottomCut is 3, rowsHeight is 85, the upper row is 42, the lower
    // row is 43 and buttons are 34 high. The jmin calls keep both cuts within the height, so
    // rowsHeight never goes negative.
    const int topCut = juce::jmin (juce::roundToInt (0.12f * (float) h), h);
    const int bottomCut = juce::jmin (juce::roundToInt (0.03f * (float) h), h - topCut);
    const int rowsHeight = h - topCut - bottomCut;
    const int upperHeight = rowsHeight / 2;
    // Both rows use this height, taken from the upper row, and centre their buttons vertically in
    // it.
    const int buttonHeight = juce::roundToInt (0.8f * (float) upperHeight);

    // Two buttons side by side in the middle of a row, sideShare of the width off each side.
    const auto placeRow = [&] (int firstIndex, int rowY, int rowHeight, float sideShare) {
        const int side = juce::roundToInt (sideShare * (float) w);
        // The jmax keeps the middle from going negative if the two sides exceed the width.
        const int middle = juce::jmax (0, w - 2 * side);
        const int buttonWidth = middle / 2;
        const int cellX[] = { bounds.getX() + side, bounds.getX() + side + middle / 2 };
        // An odd middle gives the extra pixel to the second cell, and each button is centred in
        // its cell. With w 200 and share 0.3, the sides are 60, the middle is 80 and the buttons
        // are 40 wide at x 60 and 100; share 0.12 gives 76-wide buttons.
        const int cellWidth[] = { middle / 2, middle - middle / 2 };
        for (int c = 0; c < 2; ++c)
            buttons[(size_t) (firstIndex + c)]->setBounds (cellX[c] + (cellWidth[c] - buttonWidth) / 2,
                                                           rowY + (rowHeight - buttonHeight) / 2, buttonWidth,
                                                           buttonHeight);
    };

    const int upperY = bounds.getY() + topCut;
    placeRow (2, upperY, upperHeight, 0.3f);
    placeRow (0, upperY + upperHeight, rowsHeight - upperHeight, 0.12f);
}

void CursorModeRadio::LNF::drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool)
{
    // Transparent: the words sit on the panel's LCD background.
}

void CursorModeRadio::LNF::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const float s = Constants::UI_SCALE;
    const auto bounds = button.getLocalBounds().toFloat();
    const auto& font = Constants::LCD_CURSOR_FONT;
    const bool on = button.getToggleState();
    const bool enabled = button.isEnabled();

    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.setFont (font);
    auto colour = on ? accent : offColour;
    if (! enabled)
        colour = colour.withMultipliedAlpha (0.5f);
    g.setColour (colour);
    const auto text = button.getButtonText();
    g.drawText (text,
                juce::Rectangle<int> (juce::roundToInt (bounds.getX()),
                                      juce::roundToInt (bounds.getY()) + juce::roundToInt (s),
                                      juce::roundToInt (bounds.getWidth()), juce::roundToInt (bounds.getHeight())),
                juce::Justification::centred, true);

    if (! on)
        return;

    const float textWidth = font.getStringWidthFloat (text), textHeight = font.getHeight();
    const float pad = juce::jmax (bracketPad * s, 0.5f);
    // The bracket box surrounds the measured text, centred on the button: pad above and below, pad
    // plus s at each side.
    const juce::Rectangle<float> box (bounds.getCentreX() - textWidth / 2.0f - (pad + s),
                                      bounds.getCentreY() - textHeight / 2.0f - pad, textWidth + 2.0f * (pad + s),
                                      textHeight + 2.0f * pad);
    // Clipping to the button, inset by s, keeps the brackets inside it; if nothing is left, no
    // brackets are drawn.
    const auto clipped = box.getIntersection (bounds.reduced (s));
    if (clipped.getWidth() <= 0.0f || clipped.getHeight() <= 0.0f)
        return;

    const float thickness = juce::jlimit (0.5f, 2.0f, bracketThickness * s);
    // The arm is a share of the box's shorter side but at least 1.5 s: a 30 x 16 box at s 1 gives
    // 3.52.
    const float arm = juce::jmax (juce::jmin (clipped.getWidth(), clipped.getHeight()) * bracketLength, 1.5f * s);
    g.setColour (accent.withAlpha (enabled ? 0.98f : 0.55f));
    drawCornerBrackets (g, clipped, thickness, arm);
}

int CursorModeRadio::LNF::getTextButtonWidthToFitText (juce::TextButton& button, int)
{
    // The measured word width rounded up, plus 8 pixels.
    return (int) std::ceil (Constants::LCD_CURSOR_FONT.getStringWidthFloat (button.getButtonText())) + 8;
}
