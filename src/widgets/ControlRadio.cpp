/*
 * Lays out and paints the segmented radio. layoutButtons sizes each segment from its natural size
 * through distributeSizes. The look draws each button as one piece of a shared pill, reading the
 * position tags that setLNF writes on every button. setup sets the layout flags, builds the
 * buttons through setupCommon and only then applies the look, since setLNF works on the buttons
 * that exist. Sizes scale with Constants::UI_SCALE, and at a scale of one or above the outline
 * snaps to device pixels.
 */
#include "widgets/ControlRadio.h"

#include "shared/Constants.h"

#include <cmath>

namespace
{
// Sizes for n parts of a run of length total, from their natural sizes: shrunk in
// proportion when they do not fit, else the extra shared out; the pixels left by
// rounding go one each to the first parts.
std::vector<int> distributeSizes (const std::vector<int>& natural, int total)
{
    // For natural {33, 33, 34} and total 50 the scale is 0.5: the floors give 16, 16, 17 (49), and
    // the pixel left over goes to the first part, giving 17, 16, 17. For {10, 20} and total 35 the
    // extra 5 gives each part 2 and the first one more: 13, 22. Both callers return before this
    // when there are no buttons.
    const int n = (int) natural.size();
    int sum = 0;
    for (const int size : natural)
        sum += size;

    std::vector<int> sizes (natural.size());
    if (total < sum && sum > 0)
    {
        const double scale = (double) total / (double) sum;
        int used = 0;
        for (size_t j = 0; j < natural.size(); ++j)
        {
            sizes[j] = (int) std::floor ((double) natural[j] * scale);
            used += sizes[j];
        }
        for (int j = 0; j < juce::jmin (total - used, n); ++j)
            ++sizes[(size_t) j];
    }
    else
    {
        const int extra = total - sum;
        for (size_t j = 0; j < natural.size(); ++j)
            sizes[j] = natural[j] + extra / n + ((int) j < extra % n ? 1 : 0);
    }
    return sizes;
}

// Rounds to device pixels at the given desktop scale, halves away from zero.
float snapToPixel (float v, float k)
{
    // Example: at k = 1.5, v = 3.45 is 5.175 device pixels, rounded to 5, giving 3.333 logical
    // pixels.
    return std::round (v * k) / k;
}

// addRoundedRectangle takes its corner flags as top-left, top-right, bottom-left, bottom-right. In
// a column, leading rounds the top corners and trailing the bottom ones. In a row, leading rounds
// the left corners and trailing the right ones.
juce::Path roundedOnSides (juce::Rectangle<float> area, float radius, bool leading, bool trailing, bool vertical)
{
    juce::Path path;
    if (vertical)
        path.addRoundedRectangle (area.getX(), area.getY(), area.getWidth(), area.getHeight(), radius, radius, leading,
                                  leading, trailing, trailing);
    else
        path.addRoundedRectangle (area.getX(), area.getY(), area.getWidth(), area.getHeight(), radius, radius, leading,
                                  trailing, leading, trailing);
    return path;
}
} // namespace

//==============================================================================
const juce::Identifier ControlRadio::segmentIndexTag { "segmentIndex" };
const juce::Identifier ControlRadio::segmentCountTag { "segmentCount" };
const juce::Identifier ControlRadio::isFirstTag { "isFirst" };
const juce::Identifier ControlRadio::isLastTag { "isLast" };

ControlRadio::ControlRadio()
{
    addAndMakeVisible (label);
}

ControlRadio::~ControlRadio()
{
    // The buttons live in the base and are destroyed after this class's lnf member, so each must
    // drop its pointer to the look first.
    for (auto& button : buttons)
        button->setLookAndFeel (nullptr);
}

void ControlRadio::setup (const juce::String& labelText, bool withLabel, bool isVertical,
                          const juce::StringArray& items, int initialIndex, const juce::String& tooltipText,
                          juce::Colour colour)
{
    setLayoutFlags (withLabel, isVertical);
    if (hasLabel)
        label.setup (labelText, Constants::LABEL_FONT, Constants::LABEL_COLOR, juce::Justification::centredLeft);
    setupCommon (items, initialIndex, tooltipText, {});
    setLNF (colour);
}

void ControlRadio::setLayoutFlags (bool withLabel, bool isVertical)
{
    hasLabel = withLabel;
    vertical = isVertical;
}

void ControlRadio::setLNF (juce::Colour colour)
{
    const int n = getNumButtons();
    if (n == 0)
        return;

    lnf.accent = colour.withAlpha (1.0f);
    lnf.segmentFill = juce::Colour (0xff171a1c);
    lnf.offOutline = juce::Colour (0xff6f7a82);
    lnf.vertical = vertical;
    for (int j = 0; j < n; ++j)
    {
        auto& button = *buttons[(size_t) j];
        auto& tags = button.getProperties();
        // These tags decide which corners drawButtonBackground rounds and which outline ends it
        // opens. Buttons rebuilt by setupCommon have neither tags nor look until setLNF runs
        // again.
        tags.set (segmentIndexTag, j);
        tags.set (segmentCountTag, n);
        tags.set (isFirstTag, j == 0);
        tags.set (isLastTag, j == n - 1);
        button.setLookAndFeel (&lnf);
        button.setConnectedEdges (0);
        button.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    }
}

void ControlRadio::layoutButtons()
{
    auto area = getLocalBounds();
    if (hasLabel)
    {
        // The caption gets its text height, clipped to the radio's height, and the gap shrinks to
        // whatever room is left, so a short radio never gets a negative area.
        const int labelHeight = juce::jmin (area.getHeight(), label.getTrueHeight());
        label.setBounds (area.getX(), area.getY(), area.getWidth(), labelHeight);
        const int gap = juce::jmin (Constants::LABEL_GAP, area.getHeight() - labelHeight);
        area.removeFromTop (labelHeight + gap);
    }

    const int n = getNumButtons();
    if (n == 0)
        return;

    const float s = Constants::UI_SCALE;
    const auto& font = Constants::SELECTION_FONT;
    if (! vertical)
    {
        // The caption counts once more here: a radio taller than its caption and one row
        // centres a row of up to the caption's height more in what is left.
        const int rowHeight = juce::jmin (
            area.getHeight(), Constants::RADIO_HEIGHT + (hasLabel ? label.getTrueHeight() + Constants::LABEL_GAP : 0));
        const int rowY = area.getY() + (area.getHeight() - rowHeight) / 2;

        // A segment's natural width is its text width plus 14 units of padding on each side. The
        // last segment takes whatever width remains, so the row ends exactly at the right edge.
        std::vector<int> natural;
        for (const auto& button : buttons)
            natural.push_back (juce::roundToInt (font.getStringWidthFloat (button->getButtonText()))
                               + 2 * juce::roundToInt (14.0f * s));
        const auto widths = distributeSizes (natural, getWidth());

        int x = 0;
        for (int j = 0; j < n; ++j)
        {
            const int width = j == n - 1 ? getWidth() - x : widths[(size_t) j];
            buttons[(size_t) j]->setBounds (x, rowY, width, rowHeight);
            x += width;
        }
        return;
    }

    // In a column every segment has the same natural height: the font height plus 10 units above
    // and below. distributeSizes then only spreads the area's height evenly, with the leftover
    // pixels going to the top segments.
    const int naturalHeight = juce::roundToInt (font.getHeight()) + 2 * juce::roundToInt (10.0f * s);
    const auto heights = distributeSizes (std::vector<int> ((size_t) n, naturalHeight), area.getHeight());
    int y = area.getY();
    for (int j = 0; j < n; ++j)
    {
        const int height = j == n - 1 ? area.getBottom() - y : heights[(size_t) j];
        buttons[(size_t) j]->setBounds (0, y, getWidth(), height);
        y += height;
    }
}

void ControlRadio::LNF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                              bool highlighted, bool down)
{
    const float s = Constants::UI_SCALE;
    // Below a scale of one, the quarter-unit overlap, the extra unit on the outline and the pixel
    // snapping are all left out.
    const bool fullScale = s >= 1.0f;
    const auto bounds = button.getLocalBounds().toFloat();
    const float x = bounds.getX(), y = bounds.getY(), w = bounds.getWidth(), h = bounds.getHeight();
    const bool on = button.getToggleState();
    const bool hovered = highlighted && button.isEnabled();
    const bool pressed = down && button.isEnabled();
    const auto& tags = button.getProperties();
    const bool first = tags.getWithDefault (isFirstTag, false);
    const bool last = tags.getWithDefault (isLastTag, false);
    const int count = tags.getWithDefault (segmentCountTag, 1);

    // The segment: one piece of the pill, reaching a quarter unit into its neighbours.
    const float pillRadius = 0.5f * (vertical ? w : h);
    const float segmentX = fullScale ? x - 0.25f * s : x;
    const float segmentW = fullScale ? w + 0.5f * s : w;
    juce::Path segment;
    if (count == 1)
        segment.addRoundedRectangle (bounds, pillRadius);
    else
        segment = roundedOnSides ({ segmentX, y, segmentW, h }, pillRadius, first, last && ! first, vertical);

    auto fill = segmentFill;
    // Only an enabled button darkens by 5% when pressed or brightens by 2% when hovered.
    if (pressed)
        fill = fill.withMultipliedBrightness (0.95f);
    else if (hovered)
        fill = fill.withMultipliedBrightness (1.02f);
    g.setColour (fill);
    g.fillPath (segment);

    // The outline, inset more at the pill's ends than between segments.
    const float t = 0.03f * (vertical ? w : h);
    // Example at scale 1, first segment of a row with w = 60 and h = 30: t = 0.9, left = 3 + 0.45
    // = 3.45, width = 60 - 5 - 0.9 + 1 = 55.1, top = 3.45, height = 30 - 6 - 0.9 + 1 = 24.1.
    const float leadInset = first ? 3.0f * s : 2.0f * s;
    const float trailInset = last ? 3.0f * s : 2.0f * s;
    const float e = fullScale ? s : 0.0f;
    float left, top, width, height;
    if (vertical)
    {
        left = x + 3.0f * s + t / 2.0f;
        top = y + leadInset + t / 2.0f;
        width = w - 6.0f * s - t + e;
        height = h - (leadInset + trailInset) - t + e;
    }
    else
    {
        left = x + leadInset + t / 2.0f;
        top = y + 3.0f * s + t / 2.0f;
        width = w - (leadInset + trailInset) - t + e;
        height = h - 6.0f * s - t + e;
    }

    float right = left + width, bottom = top + height;
    float radius = 0.5f * (vertical ? width : height);
    if (fullScale)
    {
        // On whole device pixels, so that the selected outline is crisp.
        const float k = button.getDesktopScaleFactor();
        // Width and height are snapped on their own before the far edges are built from them, so
        // every edge lands on a device pixel and the radius matches the snapped thickness.
        const float l = snapToPixel (left, k), tp = snapToPixel (top, k);
        const float wd = snapToPixel (width, k), ht = snapToPixel (height, k);
        left = snapToPixel (l, k);
        top = snapToPixel (tp, k);
        right = snapToPixel (l + wd, k);
        bottom = snapToPixel (tp + ht, k);
        radius = snapToPixel (0.5f * (vertical ? wd : ht), k);
    }

    const juce::Rectangle<float> outlineArea (left, top, right - left, bottom - top);
    const auto outline = roundedOnSides (outlineArea, radius, first, last && ! first, vertical);
    g.setColour (on ? accent : offOutline);
    g.strokePath (outline, juce::PathStrokeType (t, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    // Open the outline where a neighbour joins, so that the lines run on into it.
    g.setColour (segmentFill);
    // Middle segments open both ends, the first segment only its trailing end and the last only
    // its leading end. Each gap is painted in segmentFill, two strokes wide, across the outline.
    const bool openLeading = ! first || last;
    const bool openTrailing = ! last || first;
    const auto openAt = [&] (float edge) {
        if (vertical)
            g.fillRect (juce::Rectangle<float> (left - t, edge - t, right - left + 2.0f * t, 2.0f * t));
        else
            g.fillRect (juce::Rectangle<float> (edge - t, top - t, 2.0f * t, bottom - top + 2.0f * t));
    };
    if (openLeading)
        openAt (vertical ? top : left);
    if (openTrailing)
        openAt (vertical ? bottom : right);
}

juce::Font ControlRadio::LNF::getTextButtonFont (juce::TextButton&, int)
{
    return Constants::SELECTION_FONT;
}

void ControlRadio::LNF::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const float s = Constants::UI_SCALE;
    const auto bounds = button.getLocalBounds();
    const int insetX = juce::roundToInt (8.0f * s);
    // The text keeps 8 units in from the sides and a sixth of the height from top and bottom, but
    // at least 2 units: a 30-pixel segment leaves 5 pixels above and below, and the text is fitted
    // to one line.
    const int insetY = juce::jmax (bounds.getHeight() / 6, juce::roundToInt (2.0f * s));
    g.setFont (Constants::SELECTION_FONT);
    g.setColour (button.getToggleState() ? accent : Constants::RADIO_UNSEL_COLOR);
    g.drawFittedText (button.getButtonText(), bounds.getX() + insetX, bounds.getY() + insetY,
                      juce::jmax (bounds.getWidth() - 2 * insetX, 0), juce::jmax (bounds.getHeight() - 2 * insetY, 0),
                      juce::Justification::centred, 1, 0.0f);
}
