#include "widgets/KeyboardFocusOff.h"

namespace
{
bool isTextField (juce::Component& component)
{
    return dynamic_cast<juce::TextEditor*> (&component) != nullptr
           || component.findParentComponentOfClass<juce::TextEditor>() != nullptr;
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
    if (entered == nullptr || isTextField (*entered))
        return;

    entered->setMouseClickGrabsKeyboardFocus (false);
    entered->setWantsKeyboardFocus (false);
}
