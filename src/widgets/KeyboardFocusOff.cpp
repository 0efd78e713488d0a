#include "widgets/KeyboardFocusOff.h"

namespace
{
bool isTextField (juce::Component& component)
{
    return dynamic_cast<juce::TextEditor*> (&component) != nullptr
           || component.findParentComponentOfClass<juce::TextEditor>() != nullptr;
}

// Inside a keyboard focus container of its own below the root: a box that hands the keyboard
// around its own controls (a notice with its button).
bool isInBoxWithItsOwnKeys (juce::Component& component, const juce::Component& root)
{
    for (auto* c = &component; c != nullptr && c != &root; c = c->getParentComponent())
        if (c->isKeyboardFocusContainer())
            return true;
    return false;
}
} // namespace

KeyboardFocusOff::KeyboardFocusOff (juce::Component& rootComponent) : root (rootComponent)
{
    root.setFocusContainerType (juce::Component::FocusContainerType::keyboardFocusContainer);
    root.setWantsKeyboardFocus (false);
    root.setMouseClickGrabsKeyboardFocus (false);
    root.addMouseListener (this, true);
}

KeyboardFocusOff::~KeyboardFocusOff()
{
    root.removeMouseListener (this);
}

void KeyboardFocusOff::mouseEnter (const juce::MouseEvent& e)
{
    auto* entered = e.eventComponent;
    if (entered == nullptr || isTextField (*entered) || isInBoxWithItsOwnKeys (*entered, root))
        return;

    entered->setMouseClickGrabsKeyboardFocus (false);
    entered->setWantsKeyboardFocus (false);
}
