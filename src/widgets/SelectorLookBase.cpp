/*
 * Implements the pop-up list and icon lookup shared by the selector looks. enableSelectorSvgIcons
 * stores the item names and pointers to two icon vectors: the selected icons drawn in the box and
 * the unselected icons drawn in the list. iconFor maps an item's text to the icon at the same
 * index. drawPopupMenuItem draws that icon in place of the text when there is one, and the list's
 * font and item sizes come from the derived look's font().
 */
#include "widgets/SelectorLookBase.h"

#include "shared/Constants.h"

void SelectorLookBase::drawPopupMenuBackground (juce::Graphics& g, int, int)
{
    // The list background is the face colour darkened by 60%.
    g.fillAll (faceColour.darker (0.6f));
}

const juce::Drawable* SelectorLookBase::iconFor (const std::vector<std::unique_ptr<juce::Drawable>>* icons,
                                                 const juce::String& text) const
{
    // Null when icons are off, no list is set, the text matches no item, or the list is shorter
    // than the names; duplicate names resolve to the first match.
    if (! iconsEnabled || icons == nullptr)
        return nullptr;
    const int index = itemNames.indexOf (text);
    if (index < 0 || index >= (int) icons->size())
        return nullptr;
    return (*icons)[(size_t) index].get();
}

void SelectorLookBase::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool, bool isActive,
                                          bool isHighlighted, bool, bool, const juce::String& text, const juce::String&,
                                          const juce::Drawable*, const juce::Colour*)
{
    const float s = Constants::UI_SCALE;
    const int margin3 = juce::roundToInt (3.0f * s), margin2 = juce::roundToInt (2.0f * s);
    // The row reaches 3 x UI_SCALE past the item on the left and right and stops 2 x UI_SCALE
    // short at the top and bottom, with its size clamped at zero.
    const juce::Rectangle<float> row ((float) (area.getX() - margin3), (float) (area.getY() + margin2),
                                      (float) juce::jmax (area.getWidth() + 2 * margin3, 0),
                                      (float) juce::jmax (area.getHeight() - 2 * margin2, 0));

    // Only active items are highlighted: a faint accent fill with a stronger outline one scaled
    // pixel wide.
    if (isHighlighted && isActive)
    {
        g.setColour (accent.withAlpha (0.12f));
        g.fillRect (row);
        g.setColour (accent.withAlpha (0.35f));
        g.drawRect (row, s);
    }

    if (const auto* icon = iconFor (unselectedIconList, text))
    {
        // Here the 1.4 widens the area, while the box applies it to the height. For a 24-pixel
        // row: height 12, area width round(1.55 x 24 x 1.4) = 52, inset 8, so the target is 36
        // wide and starts 8 pixels into the row.
        const int iconHeight = juce::roundToInt (iconHeightFactor * row.getHeight());
        const int areaWidth = juce::roundToInt (iconWidthFactor * row.getHeight() * 1.4f);
        const float inset = 4.0f + iconPad;
        const juce::Rectangle<float> target (
            (float) (int) row.getX() + inset,
            (float) (int) (row.getY() + row.getHeight() / 2.0f - (float) iconHeight / 2.0f),
            juce::jmax ((float) areaWidth - 2.0f * inset, 0.0f), (float) juce::jmax (iconHeight, 0));
        icon->drawWithin (g, target, iconPlacement, 1.0f);
        // Returns before the text is drawn, so an item with an icon shows only the icon.
        return;
    }

    const int margin12 = juce::roundToInt (12.0f * s);
    g.setFont (font());
    // Inactive items are drawn dimmer.
    g.setColour (juce::Colours::white.withAlpha (isActive ? 0.92f : 0.45f));
    g.drawFittedText (text, area.getX() + margin12, area.getY(), juce::jmax (area.getWidth() - 2 * margin12, 0),
                      juce::jmax (area.getHeight(), 0), juce::Justification::centredLeft, 1);
}

void SelectorLookBase::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int, int& idealWidth,
                                                  int& idealHeight)
{
    const auto& f = font();
    const int textHeight = juce::roundToInt (f.getHeight());
    // Separators get half a text height and no width.
    if (isSeparator)
    {
        idealWidth = 0;
        idealHeight = textHeight / 2;
        return;
    }
    // Each item is the text height plus 8 x UI_SCALE tall and the text width plus 28 x UI_SCALE
    // wide: a 16-pixel font at scale 1 gives 24 pixels.
    idealHeight = textHeight + juce::roundToInt (8.0f * Constants::UI_SCALE);
    idealWidth = juce::roundToInt (f.getStringWidthFloat (text)) + juce::roundToInt (28.0f * Constants::UI_SCALE);
}

void SelectorLookBase::enableSelectorSvgIcons (const juce::StringArray& names,
                                               const std::vector<std::unique_ptr<juce::Drawable>>& selected,
                                               const std::vector<std::unique_ptr<juce::Drawable>>& unselected)
{
    iconsEnabled = true;
    itemNames = names;
    // Only pointers are kept, so both vectors must outlive the look's use of them, up to
    // disableSelectorSvgIcons or the look's destruction.
    selectedIconList = &selected;
    unselectedIconList = &unselected;
}

void SelectorLookBase::disableSelectorSvgIcons()
{
    iconsEnabled = false;
    itemNames.clear();
    selectedIconList = nullptr;
    unselectedIconList = nullptr;
}
