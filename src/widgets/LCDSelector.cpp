/*
 * Paints the LCD-style selector. positionComboBoxText lays out and colours the box's label and
 * stores its rectangle in textBounds. drawComboBox then draws the corner brackets and, when icons
 * are on and the shown text has one, places the selected icon inside that same rectangle, so it
 * relies on the layout already made for the current size. setup installs the look on the inner
 * box, and the destructor removes it again.
 */
#include "widgets/LCDSelector.h"

#include "widgets/LcdPainting.h"

namespace
{
// Centres the icon in its target and scales it down to fit, but never enlarges it past its own
// size.
const auto lcdIconPlacement = juce::RectanglePlacement::xMid | juce::RectanglePlacement::yMid
                              | juce::RectanglePlacement::stretchToFit | juce::RectanglePlacement::onlyReduceInSize;
} // namespace

void LCDSelector::LNF::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    const float s = Constants::UI_SCALE;
    const auto& f = font();
    label.setFont (f);
    // The label is only made transparent, not hidden, when icons or hideText are on, so it keeps
    // its layout while an icon or another panel stands in for its text.
    label.setColour (juce::Label::textColourId,
                     (iconsEnabled || hideText) ? juce::Colours::transparentWhite : accent.withAlpha (0.98f));

    // Padding is the larger of a scaled minimum and a share of the font height: at UI_SCALE 1 with
    // a 20-pixel font, padX = max(6, 8) = 8 and padY = max(2, 4) = 4.
    const int padX = juce::jmax (juce::roundToInt (6.0f * s), juce::roundToInt (0.4f * f.getHeight()));
    const int padY = juce::jmax (juce::roundToInt (2.0f * s), juce::roundToInt (0.2f * f.getHeight()));
    // Clamped at zero so a box smaller than twice the padding gets an empty text area, not a
    // negative one.
    textBounds = { padX, padY, juce::jmax (box.getWidth() - 2 * padX, 0), juce::jmax (box.getHeight() - 2 * padY, 0) };
    label.setBounds (textBounds);
    label.setJustificationType (juce::Justification::centred);
    label.setBorderSize (juce::BorderSize<int> (0));
    // A minimum scale of 1 means text that does not fit is never squeezed horizontally.
    label.setMinimumHorizontalScale (1.0f);
}

void LCDSelector::LNF::drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int, int, int, int,
                                     juce::ComboBox& box)
{
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    const float s = Constants::UI_SCALE;
    // The frame lies bracketInset x UI_SCALE inside each edge; a box too small to hold it draws
    // nothing at all.
    const float inset = bracketInset * s;
    const float w = (float) width - 2.0f * inset, h = (float) height - 2.0f * inset;
    if (w <= 0.0f || h <= 0.0f)
        return;

    auto colour = accent.withAlpha (0.98f);
    // Focus or a held mouse brightens the colour; a disabled box is then dimmed on top of that.
    if (box.hasKeyboardFocus (true) || isButtonDown)
        colour = colour.brighter (focusBrighten);
    if (! box.isEnabled())
        colour = colour.withAlpha (0.55f);

    // The arm is bracketLength of the shorter side, at least 2 x UI_SCALE: a 100 x 24 frame at
    // scale 1 gives max(6.72, 2) = 6.72.
    const float arm = juce::jmax (juce::jmin (w, h) * bracketLength, 2.0f * s);
    // Thickness is clamped to 1..3 before scaling.
    const float t = s * juce::jlimit (1.0f, 3.0f, bracketThickness);
    g.setColour (colour);
    drawCornerBrackets (g, { inset, inset, w, h }, t, arm);

    if (const auto* icon = iconFor (selectedIconList, box.getText()))
    {
        const int tx = textBounds.getX(), ty = textBounds.getY(), tw = textBounds.getWidth(),
                  th = textBounds.getHeight();
        // With the default factors and a 20-pixel-high text area, iconHeight = 20 x 0.5 x 1.4 = 14
        // and areaWidth = 20 x 1.55 = 31, centred in textBounds and narrowed by 2 x UI_SCALE on
        // each side.
        const int iconHeight = juce::roundToInt ((float) th * iconHeightFactor * 1.4f);
        const int areaWidth = juce::roundToInt ((float) th * iconWidthFactor);
        const juce::Rectangle<float> target (
            (float) (tx + tw / 2 - areaWidth / 2) + 2.0f * s, (float) (ty + th / 2 - iconHeight / 2),
            juce::jmax ((float) areaWidth - 4.0f * s, 0.0f), (float) juce::jmax (iconHeight, 0));
        icon->drawWithin (g, target, lcdIconPlacement, 1.0f);
    }
}

LCDSelector::LCDSelector() = default;

LCDSelector::~LCDSelector()
{
    // Detaches the look before lcdLnf, a member of this class, is destroyed.
    box.setLookAndFeel (nullptr);
}

void LCDSelector::setup (const juce::StringArray& values, const juce::String& tooltip, juce::Colour colour,
                         bool hideText)
{
    replaceItems (values);
    box.setTooltip (tooltip);
    lcdLnf.setAccent (colour.withAlpha (1.0f));
    lcdLnf.setHideText (hideText);
    box.setLookAndFeel (&lcdLnf);
    // Clears hasLabel and re-runs resized() so the layout follows the new items and look.
    hasLabel = false;
    resized();
}
