#include "editor/SaveDialogFocus.h"

namespace
{
juce::FileBrowserComponent* fileBrowserIn (juce::Component& parent)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* browser = dynamic_cast<juce::FileBrowserComponent*> (child))
            return browser;
        if (auto* inner = fileBrowserIn (*child))
            return inner;
    }
    return nullptr;
}
} // namespace

SaveDialogFocus::SaveDialogFocus()
{
    // A dialog launched just now is the topmost modal window.
    auto* box = dynamic_cast<juce::FileChooserDialogBox*> (juce::ModalComponentManager::getInstance()->getModalComponent (0));
    if (box == nullptr)
        return;

    if (auto* browser = fileBrowserIn (*box))
        for (auto* child : browser->getChildren())
            if (auto* field = dynamic_cast<juce::TextEditor*> (child))
                nameField = field;
    if (nameField == nullptr)
        return;

    dialog = box;
    juce::Desktop::getInstance().addFocusChangeListener (this);
    focusNameField();
}

SaveDialogFocus::~SaveDialogFocus()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
}

void SaveDialogFocus::globalFocusChanged (juce::Component*)
{
    focusNameField();
}

void SaveDialogFocus::focusNameField()
{
    // Only the focus the dialog took for itself moves: a click into its list or onto a
    // button keeps it where the user put it.
    if (dialog != nullptr && nameField != nullptr && dialog->hasKeyboardFocus (false) && nameField->isShowing())
        nameField->grabKeyboardFocus();
}
