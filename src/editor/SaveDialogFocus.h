#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Keeps the keyboard focus of the framework's own save dialog (used where no desktop dialog
// program is installed) in its name field. The dialog takes the focus itself when it opens
// and each time its window is activated, and what the user types at once would go nowhere.
// Built right after the dialog was launched; does nothing when a desktop program answers
// instead. Message thread only.
class SaveDialogFocus : private juce::FocusChangeListener
{
public:
    SaveDialogFocus();
    ~SaveDialogFocus() override;

private:
    void globalFocusChanged (juce::Component* focused) override;
    void focusNameField();

    juce::Component::SafePointer<juce::Component> dialog;
    juce::Component::SafePointer<juce::TextEditor> nameField;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SaveDialogFocus)
};
