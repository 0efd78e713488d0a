#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "shared/Constants.h"
#include "widgets/ControlLabel.h"
#include "widgets/SelectorLookBase.h"

#include <functional>
#include <memory>
#include <vector>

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

        // Runs before the list opens: the owner may fill the items anew.
        std::function<void()> onBeforePopup;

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
