#pragma once

#include "shared/Constants.h"
#include "widgets/ControlLabel.h"
#include "widgets/ControlRanged.h"

// A caption over a round knob of KNOB_HEIGHT, turned by dragging right or up (400 pixels
// span the range, no wrap at the ends): dark concentric discs, a value arc, a pointer and a
// dot in the accent colour. No text box; the help line shows the value text.
template <typename T>
class ControlKnob : public juce::Component
{
public:
    class LNF : public juce::LookAndFeel_V4
    {
    public:
        void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                               float startAngle, float endAngle, juce::Slider& slider) override;

        void setAccent (juce::Colour colour) noexcept { accent = colour; }
        juce::Colour getAccent() const noexcept { return accent; }

    private:
        juce::Colour accent { 0xff00c8ff };
    };

    ControlKnob();
    ~ControlKnob() override;

    // The accent is taken as given, alpha included.
    void setup (const juce::String& labelText, const juce::String& tooltip, juce::Colour colour);

    void linkAndAttach (juce::AudioProcessorValueTreeState& apvts, const juce::String& paramID)
    {
        slider.linkAndAttach (apvts, paramID);
    }

    void resized() override;

    ControlRanged<T>& getSlider() noexcept { return slider; }
    ControlLabel& getLabel() noexcept { return label; }
    LNF& getLook() noexcept { return lnf; }

private:
    LNF lnf;
    ControlLabel label;
    ControlRanged<T> slider;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ControlKnob)
};

// The end angle of a knob's value arc: half a stroke short of the value angle, so that its
// rounded cap ends at the pointer. No arc is drawn unless the end lies beyond the start.
float knobValueArcEnd (float startAngle, float endAngle, float valueAngle, float arcRadius, float halfStroke);
