#pragma once

#include "shared/Constants.h"
#include "widgets/WidgetBases.h"

#include <functional>
#include <memory>
#include <vector>

// What useSVG needs of a selector's look: the icons that replace the item texts, the
// accent copies for the closed box and the white ones for the list. The look keeps only
// pointers to the selector's icon lists, which live as long as the selector.
class IconComboLNF
{
public:
    virtual ~IconComboLNF() = default;
    virtual void enableSelectorSvgIcons (const juce::StringArray& itemNames,
                                         const std::vector<std::unique_ptr<juce::Drawable>>& selected,
                                         const std::vector<std::unique_ptr<juce::Drawable>>& unselected) = 0;
    virtual void disableSelectorSvgIcons() = 0;
};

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

// The drop-down control: an optional caption over a dark bevelled plate with a round knob
// and an arrow on its right. Bound to a choice parameter by identifier, or driven by a
// change callback. The items can show SVG icons instead of their texts.
class ControlSelector : public juce::Component
{
public:
    // The box of every selector. When told to, a choice of the item that is already
    // selected reports a change too (the preset list reloads the preset with it). A list
    // closed without a choice changes nothing.
    class ComboReloadOnSameSelection : public juce::ComboBox
    {
    public:
        void setReloadOnSameSelection (bool shouldReload) noexcept { reloadOnSameSelection = shouldReload; }
        bool reloadsOnSameSelection() const noexcept { return reloadOnSameSelection; }

        void showPopup() override;

    private:
        static void popupFinished (int chosenId, ComboReloadOnSameSelection* box);
        void choose (int chosenId);
        juce::Label* textLabel() const;

        bool reloadOnSameSelection = false;
    };

    // The plate look.
    class LNF : public SelectorLookBase
    {
    public:
        LNF() : SelectorLookBase (juce::Colour (0xff7fdbff)) {}

        void drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                           int buttonW, int buttonH, juce::ComboBox& box) override;
        void positionComboBoxText (juce::ComboBox& box, juce::Label& label) override;

    protected:
        const juce::Font& font() const override { return Constants::SELECTION_FONT; }

    private:
        juce::Colour bezelColour { 0xff13171b };
    };

    ControlSelector();
    ~ControlSelector() override;

    // Replaces the items (ids from 1), sets the help text and the accent (made opaque) and,
    // with hasLabel, a caption over the box.
    void setup (const juce::String& labelText, bool hasLabel, const juce::StringArray& values,
                const juce::String& tooltip, juce::Colour colour);

    // An unknown identifier leaves the box unbound. Linking again replaces the binding.
    void linkAndAttach (juce::AudioProcessorValueTreeState& apvts, const juce::String& paramID);

    // For selectors without a parameter: called on every change of the selection.
    void setOnChange (std::function<void()> callback);

    // Icons for the items, index for index (call it after setup). Every "#00E5FF" of an icon
    // becomes accent in the closed box and white in the list; texts that are missing or do
    // not parse leave their item without an icon. Selects the first item when none is,
    // without reporting it.
    void useSVG (const juce::StringArray& svgTexts, juce::Colour accent);

    void resized() override;

    ComboReloadOnSameSelection& getBox() noexcept { return box; }
    ControlLabel& getLabel() noexcept { return label; }
    juce::RangedAudioParameter* getParameter() const noexcept { return param; }

protected:
    void replaceItems (const juce::StringArray& values);

    ComboReloadOnSameSelection box;
    ControlLabel label;
    bool hasLabel = false;

private:
    LNF lnf;
    juce::RangedAudioParameter* param = nullptr;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> attachment;
    std::function<void()> onChange;
    std::vector<std::unique_ptr<juce::Drawable>> selectedIcons;
    std::vector<std::unique_ptr<juce::Drawable>> unselectedIcons;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ControlSelector)
};

// The selector in the LCD style: no caption, four corner brackets in the LCD colour over the
// panel's own background, LCD fonts.
class LCDSelector : public ControlSelector
{
public:
    class LNF : public SelectorLookBase
    {
    public:
        LNF() : SelectorLookBase (juce::Colours::aqua) {}

        void drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                           int buttonW, int buttonH, juce::ComboBox& box) override;
        void positionComboBoxText (juce::ComboBox& box, juce::Label& label) override;

        // The selected item's text drawn transparent (a panel shows it elsewhere).
        void setHideText (bool shouldHide) noexcept { hideText = shouldHide; }

    protected:
        const juce::Font& font() const override { return Constants::LCD_VALUE_FONT; }

    private:
        float bracketInset = 1.0f;
        float bracketThickness = 1.4f;
        float bracketLength = 0.28f;
        float focusBrighten = 0.12f;
        bool hideText = false;
    };

    LCDSelector();
    ~LCDSelector() override;

    // Replaces the items (ids from 1), sets help text, accent (made opaque) and hideText.
    void setup (const juce::StringArray& values, const juce::String& tooltip, juce::Colour colour, bool hideText);

    LNF& getLcdLook() noexcept { return lcdLnf; }

private:
    LNF lcdLnf;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LCDSelector)
};
