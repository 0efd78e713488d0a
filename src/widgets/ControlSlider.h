#pragma once

#include "shared/Constants.h"
#include "widgets/ControlLabel.h"
#include "widgets/ControlRanged.h"

// A caption and a horizontal or vertical bar of SLIDER_THICKNESS. The unipolar look fills a
// groove from its start to the value; the bipolar look fills a thin track between the zero
// point and the value. No text box; the help line shows the value text. The value follows
// the mouse along the bar.
template <typename T>
class ControlSlider : public juce::Component
{
public:
    // What both looks share: the accent, and the whole bounds for the bar without a text
    // box, so that values map to positions over the full length.
    class BarLook : public juce::LookAndFeel_V4
    {
    public:
        juce::Slider::SliderLayout getSliderLayout (juce::Slider& slider) override;

        void setAccent (juce::Colour colour) noexcept { accent = colour; }
        juce::Colour getAccent() const noexcept { return accent; }

    protected:
        juce::Colour accent { 0xff00c8ff };
    };

    // Unipolar: a groove filled from the start, with a soft halo.
    class LNF : public BarLook
    {
    public:
        void drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                               float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                               juce::Slider& slider) override;
    };

    // Bipolar: a thin rounded track filled between the zero point and the value.
    class LNFB : public BarLook
    {
    public:
        void drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                               float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                               juce::Slider& slider) override;
    };

    ControlSlider();
    ~ControlSlider() override;

    // The accent goes to both looks as given, alpha included. The caption is set up even
    // without hasLabel; it then gets no room.
    void setup (const juce::String& labelText, bool hasLabel, bool vertical, const juce::String& tooltip,
                juce::Colour colour);

    // After setup, for ranges around zero.
    void useBipolarLook() { slider.setLookAndFeel (&lnfb); }

    void linkAndAttach (juce::AudioProcessorValueTreeState& apvts, const juce::String& paramID)
    {
        slider.linkAndAttach (apvts, paramID);
    }

    void resized() override;

    ControlRanged<T>& getSlider() noexcept { return slider; }
    ControlLabel& getLabel() noexcept { return label; }
    bool isVertical() const noexcept { return vertical; }

private:
    LNF lnf;
    LNFB lnfb;
    ControlRanged<T> slider;
    ControlLabel label;
    bool vertical = false;
    bool hasLabel = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ControlSlider)
};
