#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Keeps the keyboard focus away from the controls under a root component (the editor), so
// that Return and Space never re-trigger the last clicked control and no control takes a
// key it does not use: a click focuses nothing, and neither Tab nor the window becoming
// active hands the focus to a control, so keys go back unused to whoever delivered them
// (a host can act on them, its Space for the transport, say). A text field keeps the focus
// it takes to be edited, and a box that is a keyboard focus container of its own (a notice)
// keeps the keyboard on its controls.
//
// The root makes itself a keyboard-focus container whose traverser is the one below, and
// owns a KeyboardFocusOff; the controls themselves need nothing, also those made later.
class KeyboardFocusOff : private juce::MouseListener
{
public:
    explicit KeyboardFocusOff (juce::Component& root);
    ~KeyboardFocusOff() override;

    // Finds no component to focus: the root returns it from createKeyboardFocusTraverser.
    class Traverser : public juce::ComponentTraverser
    {
    public:
        juce::Component* getDefaultComponent (juce::Component*) override { return nullptr; }
        juce::Component* getNextComponent (juce::Component*) override { return nullptr; }
        juce::Component* getPreviousComponent (juce::Component*) override { return nullptr; }
        std::vector<juce::Component*> getAllComponents (juce::Component*) override { return {}; }
    };

private:
    // The pointer enters every component before it can press it: from then on a click on it
    // takes no focus.
    void mouseEnter (const juce::MouseEvent& e) override;

    juce::Component& root;

    JUCE_DECLARE_NON_COPYABLE (KeyboardFocusOff)
};
