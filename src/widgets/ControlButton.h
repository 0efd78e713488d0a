#pragma once

#include "shared/Constants.h"
#include "widgets/WidgetBases.h"

// The on/off and momentary controls of the panels: a latching push button, its two LCD
// forms (corner brackets, check box), a round switch, and a momentary trigger that only
// reports its click. The first four bind to a host parameter by identifier (ControlBool).

// A bevelled push button with text; each click toggles it, and its lit state is the
// toggle state.
class ControlButton : public ControlBool
{
public:
    class LNF : public juce::LookAndFeel_V4
    {
    public:
        void drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down) override;

        juce::Colour accent { 0xff00c8ff };
    };

    ControlButton();
    ~ControlButton() override;

    // Text, help text and accent (taken as it is).
    virtual void setup (const juce::String& text, const juce::String& tooltip, juce::Colour colour);

private:
    LNF lnf;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ControlButton)
};

// The push button in the LCD style: four corner brackets with the text between them. It
// shows hover and press, not its toggle state.
class LCDButton : public ControlButton
{
public:
    class LNF : public juce::LookAndFeel_V4
    {
    public:
        void drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down) override;

        float inset = 1.0f;          // pixels, not scaled
        float thickness = 1.4f;      // x UI_SCALE, clamped to 1..3 first
        float bracketFactor = 0.28f; // arm length per smaller frame side
        float hoverBrighten = 0.12f;
        float padYFactor = 0.2f; // per font height
        float padXFactor = 0.4f; // per font height
        juce::Colour accent = juce::Colours::aqua;
        juce::Colour pressedColour = Constants::RADIO_UNSEL_COLOR; // while held down
    };

    LCDButton();
    ~LCDButton() override;

    // As the push button, with the accent at full alpha.
    void setup (const juce::String& text, const juce::String& tooltip, juce::Colour colour) override;

private:
    LNF lcdLnf;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LCDButton)
};

// An LCD check box: a square, filled when on, with the text to its right.
class LCDToggle : public ControlButton
{
public:
    class LNF : public juce::LookAndFeel_V4
    {
    public:
        void drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down) override;

        float boxFactor = 0.3f; // box side per height
        float boxMin = 6.0f;    // the following are x UI_SCALE
        float outline = 1.25f;
        float boxLeft = 4.0f;
        float textGap = 4.0f;
        float centreOffset = -0.5f;
        float hoverBrighten = 0.1f;
        float pressedBrighten = 0.2f;
        juce::Colour accent = juce::Colours::aqua;
    };

    LCDToggle();
    ~LCDToggle() override;

    // As the push button, with the accent at full alpha.
    void setup (const juce::String& text, const juce::String& tooltip, juce::Colour colour) override;

private:
    LNF lcdLnf;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LCDToggle)
};

// A round dial-like switch with an optional caption to its right; without text the
// switch is drawn alone, centred.
class ControlToggle : public ControlBool
{
public:
    class LNF : public juce::LookAndFeel_V4
    {
    public:
        void drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down) override;

        juce::Colour accent { 0xff69d7ff };
    };

    ControlToggle();
    ~ControlToggle() override;

    void setup (const juce::String& text, const juce::String& tooltip, juce::Colour colour);

private:
    LNF lnf;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ControlToggle)
};

// A momentary round button, bound to nothing: it lights while held and fires onClick on
// mouse-up. Its panel decides what a click does.
class ControlTrigger : public juce::TextButton
{
public:
    ControlTrigger();
    ~ControlTrigger() override;

    void setup (const juce::String& text, const juce::String& tooltip, juce::Colour colour);

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

private:
    juce::Colour accent { 0xff00c8ff };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ControlTrigger)
};
