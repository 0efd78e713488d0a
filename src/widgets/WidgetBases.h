#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The smallest pieces of the control family: the caption label, the slider and toggle that
// bind to a host parameter by identifier, and the LCD-screen background.
//
// How to add a widget family: give it one .h/.cpp pair in this folder (say ControlKnob.h/.cpp).
// Each control owns its look as a nested `LNF` derived from juce::LookAndFeel_V4, holds
// its captions as ControlLabel members and its inner framework control as a ControlRanged
// or ControlBool (or a framework control of its own), and offers `setup (...)` (caption,
// help text, accent, flags) and `linkAndAttach (apvts, id)`. Help texts go on the inner
// framework control with setTooltip: the footer's help line reads them from there. Sizes
// and fonts come from Constants and are read in resized(), never cached, so that the
// control follows the UI scale. Teardown order: setLookAndFeel (nullptr), then the look,
// then the attachment, then the framework control. Tests go in tests/gui/ (see
// tests/gui/support/ for the window, mouse and screen helpers).

// A caption that remembers which shared font it was given, so that the editor can give it
// the font again after the UI scale has rebuilt the shared fonts in place. Every live
// caption is in one registry, in construction order.
class ControlLabel : public juce::Label
{
public:
    ControlLabel();
    ~ControlLabel() override;

    // sharedFontToUse must be one of the shared fonts of Constants: they live for the whole program.
    // The caption lets clicks through to whatever lies beneath it.
    void setup (const juce::String& text, const juce::Font& sharedFontToUse, juce::Colour colour,
                juce::Justification textJustification);

    // Text width (height) in the current font plus the border.
    int getTrueWidth() const;
    int getTrueHeight() const;

    const juce::Font* getSharedFont() const noexcept { return sharedFont; }

    // Gives every set-up caption inside root (at any depth) its shared font again. Only
    // captions under root: another editor open in the same process lays itself out on its
    // own. Message thread only.
    static void refreshSharedFontsUnder (const juce::Component& root);

    // Every live caption, in construction order. Message thread only.
    static const juce::Array<ControlLabel*>& registry() noexcept { return s_all; }

private:
    const juce::Font* sharedFont = nullptr;

    static juce::Array<ControlLabel*> s_all;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ControlLabel)
};

// A slider bound to a host parameter by identifier; the inner slider of number boxes,
// knobs and linear sliders. A choice parameter becomes an index slider that the wheel
// steps one choice per notch. T only tells apart the widgets that embed it.
template <typename T>
class ControlRanged : public juce::Slider
{
public:
    ControlRanged() = default;
    ~ControlRanged() override;

    // An unknown identifier leaves the slider unbound (no parameter, not a choice).
    // Linking again replaces the previous binding.
    void linkAndAttach (juce::AudioProcessorValueTreeState& apvts, const juce::String& paramID);

    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;

    juce::RangedAudioParameter* getParameter() const noexcept { return param; }
    bool isChoiceParameter() const noexcept { return isChoice; }

private:
    juce::RangedAudioParameter* param = nullptr;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
    bool isChoice = false;
    // One wheel event can arrive twice (through a child text box and as its mouse listener).
    juce::Time lastWheelTime;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ControlRanged)
};

// A toggle bound to a host parameter by identifier; every click toggles it.
class ControlBool : public juce::ToggleButton
{
public:
    ControlBool();
    ~ControlBool() override;

    void linkAndAttach (juce::AudioProcessorValueTreeState& apvts, const juce::String& paramID);

    juce::RangedAudioParameter* getParameter() const noexcept { return param; }

private:
    juce::RangedAudioParameter* param = nullptr;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ControlBool)
};

// How far the LCD background's glow reaches, as a multiple of its inner area.
enum class LcdGlow
{
    panel = 1,         // the main panel: the glow just fills the inner area
    map = 9,           // the modulation map
    headerFooter = 100 // header and footer: only the bright centre of the glow shows
};

// Eight bars, two at each corner of box and flush with its outer edges: the bracket frame
// of the LCD-style controls.
void drawCornerBrackets (juce::Graphics& g, juce::Rectangle<float> box, float thickness, float arm);

// The dark LCD-screen background: ground, glow, sheen, corner glows and, when asked,
// scanlines on every second row. Draws nothing into an empty area.
void drawLCDBackground (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour tint, float glowScale,
                        bool scanlines);
void drawLCDBackground (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour tint, LcdGlow glow,
                        bool scanlines);

// The header's and footer's look: the LCD background with the wide glow and scanlines, in
// a one-pixel frame.
void drawFramedLCDPanel (juce::Graphics& g, juce::Rectangle<int> bounds);

// The alpha of scanline row j of n rows (rows 0, 2, 4, ... are drawn), strongest in the
// middle.
float lcdScanlineAlpha (int row, int rowCount);
