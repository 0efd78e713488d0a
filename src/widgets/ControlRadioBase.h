#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

// A row or column of mutually exclusive text buttons. The base owns the buttons (one radio
// group per radio), can draw recoloured SVG icons over them, reports clicks through a
// change callback and can bind to a host parameter; derived radios lay the buttons out
// and give them their look.
class ControlRadioBase : public juce::Component
{
public:
    // Keeps the radio's selection and a host parameter in step. Parameter changes may come
    // from any thread: they only trigger the attachment's own update, which brings the
    // selection in line on the message thread.
    class Attachment : private juce::AudioProcessorValueTreeState::Listener, private juce::AsyncUpdater
    {
    public:
        Attachment (juce::AudioProcessorValueTreeState& apvts, const juce::String& paramID, ControlRadioBase& radio);
        ~Attachment() override;

    private:
        void parameterChanged (const juce::String& parameterID, float newValue) override;
        void handleAsyncUpdate() override;

        juce::AudioProcessorValueTreeState* apvts;
        juce::String paramID;
        juce::Component::SafePointer<ControlRadioBase> radio;

        JUCE_DECLARE_NON_COPYABLE (Attachment)
    };

    ControlRadioBase();
    ~ControlRadioBase() override;

    // Rebuilds the buttons from items. initialIndex counts from 1; 0 or a value above the
    // item count preselects nothing. onChange receives the index of a clicked button.
    void setupCommon (const juce::StringArray& items, int initialIndex, const juce::String& tooltip,
                      std::function<void (int)> onChange);

    // Replaces the texts of the existing buttons by the icons in svgTexts, drawn in accent
    // when selected and in the unselected colour otherwise. A text that is no usable SVG
    // leaves its button with its text.
    void useSVG (const juce::StringArray& svgTexts, juce::Colour accent);

    // Binds the buttons that exist now to the parameter: a click writes it (one gesture)
    // and then calls onChange as it was at this moment. Linking again replaces the binding.
    void linkAndAttach (juce::AudioProcessorValueTreeState& apvts, const juce::String& paramID);

    // The button that shows the parameter's current value.
    static int paramToIndex_ (juce::RangedAudioParameter& p, int numButtons);

    // Bounds of a button in the radio; empty for an index that has no button.
    juce::Rectangle<int> getButtonBounds (int index) const;

    int getNumButtons() const noexcept { return (int) buttons.size(); }
    juce::TextButton* getButton (int index) const;
    // The index of the button that is on, -1 when none is.
    int getSelectedIndex() const;
    juce::RangedAudioParameter* getParameter() const noexcept { return param; }

    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;

    virtual void layoutButtons() = 0;

protected:
    std::vector<std::unique_ptr<juce::TextButton>> buttons;

private:
    std::function<void (int)> onChange;
    juce::RangedAudioParameter* param = nullptr;
    juce::String tooltip;
    const int radioGroupId;
    std::unique_ptr<Attachment> attachment;
    bool svgMode = false;
    std::vector<std::unique_ptr<juce::Drawable>> selectedIcons;
    std::vector<std::unique_ptr<juce::Drawable>> unselectedIcons;

    static std::atomic<int> sNextGroupId;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ControlRadioBase)
};
