#include "editor/ConfirmationBox.h"

juce::AlertWindow* askForConfirmation (const juce::String& title, const juce::String& message,
                                       const juce::String& confirmButtonText, juce::Component& associatedComponent,
                                       std::function<void()> onConfirmed)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        return nullptr;

    auto* box = new juce::AlertWindow (title, message, juce::MessageBoxIconType::WarningIcon, &associatedComponent);
    box->addButton (confirmButtonText, (int) ConfirmationAnswer::confirm);
    // Return and Escape cancel; no key confirms. The box's buttons would take the keyboard
    // focus, the confirming one first, and Return would press it with nothing on screen
    // showing that: none of them takes it, so every key reaches the box.
    box->addButton ("Cancel", (int) ConfirmationAnswer::cancel, juce::KeyPress (juce::KeyPress::escapeKey),
                    juce::KeyPress (juce::KeyPress::returnKey));
    for (auto* child : box->getChildren())
        if (auto* button = dynamic_cast<juce::Button*> (child))
            button->setWantsKeyboardFocus (false);
    box->setEscapeKeyCancels (true);

    box->enterModalState (true,
                          juce::ModalCallbackFunction::create ([onConfirmed = std::move (onConfirmed)] (int result) {
                              if (result == (int) ConfirmationAnswer::confirm && onConfirmed)
                                  onConfirmed();
                          }),
                          true);
    return box;
}
