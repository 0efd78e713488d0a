#pragma once

#include "shared/Constants.h"
#include "widgets/ControlLabel.h"
#include "widgets/ControlRanged.h"

#include <functional>

// The compact value controls: a caption over a small read-only field that a vertical drag
// changes (410 pixels span the range, upwards increases). The field shows the bound
// parameter's own value text; a double-click or an Alt-click sets the parameter back to
// its default. Values are never typed in.
//
// ControlBox draws the field as a dark bevelled plate with the value in the accent colour;
// LCDBox is its LCD form.
template <typename T>
class ControlBox : public juce::Component
{
public:
    // The plate look of the field.
    class LNF : public juce::LookAndFeel_V4
    {
    public:
        void drawTextEditorOutline (juce::Graphics&, int, int, juce::TextEditor&) override {}
        void drawLabel (juce::Graphics& g, juce::Label& label) override;
        juce::Font getLabelFont (juce::Label& label) override;
        juce::Label* createSliderTextBox (juce::Slider& slider) override;

        void setAccent (juce::Colour colour) noexcept { accent = colour; }
        juce::Colour getAccent() const noexcept { return accent; }

    private:
        // Sizes are multiplied by the UI scale when painting.
        float bezelInset = 1.0f;
        float bezelStroke = 1.0f;
        float faceStroke = 1.0f;
        float cornerFactor = 0.26f;
        float faceCornerFactor = 0.85f;
        float faceInsetX = 1.5f;
        float faceInsetY = 2.0f;
        juce::Colour accent { 0xff7fdbff };
        juce::Colour bezelColour { 0xff13171b };
        juce::Colour faceColour { 0xff0e1216 };
    };

    ControlBox();
    ~ControlBox() override;

    // The caption uses the shared label font; the help text goes on the field, where the
    // help line reads it; colour (made opaque) is the value text's.
    virtual void setup (const juce::String& labelText, bool hasLabel, const juce::String& tooltip, juce::Colour colour);

    // Binds the field and makes the parameter's default its double-click and Alt-click value.
    void linkAndAttach (juce::AudioProcessorValueTreeState& apvts, const juce::String& paramID);

    // The height the box wants: caption, gap and a field row of SLIDER_BOX_HEIGHT.
    virtual int getTrueHeight();

    // Brings the field to its size at the current UI scale; panels call it before they read
    // the field size for their own layout.
    void updateTextBoxStyle();

    // A field of this size at scale 1 instead of the standard one.
    void setCustomBoxSize (int widthAtScaleOne, int heightAtScaleOne);

    void resized() override;

    ControlRanged<T>& getSlider() noexcept { return slider; }
    ControlLabel& getLabel() noexcept { return label; }
    LNF& getLook() noexcept { return lnf; }

protected:
    // Room between caption and field.
    virtual int captionGap() const { return Constants::LABEL_GAP; }
    void setupCaption (const juce::String& labelText, bool withLabel, const juce::Font& font, juce::Colour colour);

    ControlLabel label;
    ControlRanged<T> slider;
    bool hasLabel = true;
    bool customBoxSize = false;
    int customBoxWidth = 50;
    int customBoxHeight = 26;

private:
    LNF lnf;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ControlBox)
};

// Whether label is the value field that a slider made for itself, not a caption.
bool isSliderTextBox (const juce::Label& label);
