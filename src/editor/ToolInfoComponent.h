#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "shared/ClockedTimer.h"
#include "widgets/ControlLabel.h"

// The help line: in place of pop-up tooltips it shows, every 35 ms, the help text of the
// control under the mouse, and for a slider (or a control inside one) its value text. After
// a second with the mouse still and the text unchanged it looks every 100 ms. The mouse's
// moves are the window's own mouse events: asking the X server where the pointer is, on
// every look, cost an idle editor a round trip each time.
class ToolInfoComponent : public juce::Component, private ClockedTimer
{
public:
    ToolInfoComponent();
    ~ToolInfoComponent() override;

    void resized() override;
    void parentHierarchyChanged() override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

    // The first non-empty help text on the way from the component up to the top, then
    // " : " and the value text of the first slider on that way (at, below or above the
    // help text's owner) when there is one; "" without a help text.
    static juce::String getTooltipAndValueFor (juce::Component& component);

    juce::String getText() const { return label.getText(); }

    // Shows text in place of the help texts for noticeMs, longer for a text that takes
    // longer to read; a later notice replaces it.
    void showNotice (const juce::String& text);
    static constexpr int noticeMs = 6000;
    static constexpr int readingMsPerCharacter = 80;

private:
    void timerCallback() override;
    // Listens to the mouse events of the whole window this line is in.
    void watchWindow (juce::Component* window);

    ControlLabel label;
    juce::String notice;
    juce::uint32 noticeShownAt = 0;
    juce::uint32 noticeHoldMs = 0;
    juce::Component::SafePointer<juce::Component> watchedWindow;
    bool mouseMoved = false;
    int pollsUnchanged = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToolInfoComponent)
};
