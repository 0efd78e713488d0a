#pragma once

#include "params/ModulatorParams.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The small round button beside every modulatable control. Its rim lights in the accent
// while any compiled route targets its destination; its disc fills with the accent while
// the modulation map edits that destination. A click asks the matrix to show the
// destination and leaves the clicked button as the only selected one of its editor (or
// none, when it was selected already).
class ModButton : public juce::TextButton, private ModulatorParams::RoutesListener
{
public:
    class LNF : public juce::LookAndFeel_V4
    {
    public:
        void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& background,
                                   bool highlighted, bool down) override;
        void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down) override;

        float circleInset = 0.0f;       // x UI_SCALE
        float rimWidth = 1.0f;          // the selection disc lies 0.5 x this + 0.9 pixels inside
        float rimStroke = 1.0f;         // pixels
        float glyphStrokeFactor = 2.2f; // glyph line width per 48 pixels of diameter
        float shadeAlpha = 0.18f;
        juce::Colour discTopColour { 0xff485055 };
        juce::Colour discBottomColour { 0xff1a1f23 };
        juce::Colour accent = juce::Colours::aqua;
        bool selected = false;
        bool modulated = false;
    };

    explicit ModButton (ModulatorParams& modulatorParams);
    ~ModButton() override;

    // Binds the button to destination type + offset (2 x filter for filter cutoff and
    // resonance, the LFO index for LFO rates) with the accent taken as it is. Lights the rim
    // at once when the destination already has routes.
    void setup (DestinationType type, int offset, juce::Colour colour);
    // The same for a source's destination, named by source I's number (a row of
    // sourceDestinations): source 0 or 1 picks that source's own number.
    void setupForSource (DestinationType sourceIDestination, int source, juce::Colour colour);

    // Called on every button of the editor after a click: the clicked one toggles its
    // selection, the others drop theirs.
    virtual void onGlobalPress (bool isThis);

    // Drops the selection of every button that works on this matrix (the map closes).
    static void deselectAll (const ModulatorParams& modulatorParams);

    DestinationType getDestination() const noexcept { return destination; }
    bool isSelected() const noexcept { return lnf.selected; }
    bool isModulated() const noexcept { return lnf.modulated; }

    // Every live button of the process, in construction order. Message thread only.
    static const juce::Array<ModButton*>& registry() noexcept { return s_all; }

private:
    void routesRebuilt() override;
    void handleClick();

    LNF lnf;
    DestinationType destination = destNone;
    ModulatorParams& modulatorParams;

    static juce::Array<ModButton*> s_all;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModButton)
};
