#pragma once

#include "widgets/IconComboLNF.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

// What the plate and the LCD looks share: their pop-up list (items, highlight, icons) and
// the icon lists.
class SelectorLookBase : public juce::LookAndFeel_V4, public IconComboLNF
{
public:
    void drawPopupMenuBackground (juce::Graphics& g, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    juce::Font getPopupMenuFont() override { return font(); }
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override { return font(); }

    void enableSelectorSvgIcons (const juce::StringArray& itemNames,
                                 const std::vector<std::unique_ptr<juce::Drawable>>& selected,
                                 const std::vector<std::unique_ptr<juce::Drawable>>& unselected) override;
    void disableSelectorSvgIcons() override;

    void setAccent (juce::Colour colour) noexcept { accent = colour; }
    juce::Colour getAccent() const noexcept { return accent; }
    bool areIconsEnabled() const noexcept { return iconsEnabled; }
    // Where the box's text was placed last.
    juce::Rectangle<int> getTextBounds() const noexcept { return textBounds; }

protected:
    // How an icon fills its place in the box and the list: left-aligned, stretched to fit.
    static constexpr int iconPlacement = juce::RectanglePlacement::xLeft | juce::RectanglePlacement::yMid
                                         | juce::RectanglePlacement::stretchToFit;

    explicit SelectorLookBase (juce::Colour initialAccent) : accent (initialAccent) {}

    // The shared font of the box and its list.
    virtual const juce::Font& font() const = 0;

    // The icon of the item with this text, or null.
    const juce::Drawable* iconFor (const std::vector<std::unique_ptr<juce::Drawable>>* icons,
                                   const juce::String& text) const;

    juce::Colour accent;
    juce::Colour faceColour { 0xff0e1216 };
    bool iconsEnabled = false;
    juce::StringArray itemNames;
    const std::vector<std::unique_ptr<juce::Drawable>>* selectedIconList = nullptr;
    const std::vector<std::unique_ptr<juce::Drawable>>* unselectedIconList = nullptr;
    float iconPad = 4.0f;
    float iconHeightFactor = 0.5f;
    float iconWidthFactor = 1.55f;
    juce::Rectangle<int> textBounds;
};
