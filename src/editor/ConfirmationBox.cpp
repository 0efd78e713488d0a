#include "editor/ConfirmationBox.h"

#include "editor/QuestionText.h"
#include "shared/Fonts.h"

#include <memory>

namespace
{
// Room left between the box and the window's sides.
constexpr int windowMargin = 10;
// The longest line of a question, for reading (the box is wider by its margins).
constexpr int maxLineWidth = 600;
// The framework's box makes itself at least this much wider than its own components.
constexpr float boxWidthPerComponentWidth = 1.25f;

// A warning box that owns its message: the framework's own message layout breaks lines only
// at spaces and sizes the box by the screen, so a long name would leave the window, cut off.
class QuestionBox : public juce::AlertWindow
{
public:
    QuestionBox (const juce::String& title, const juce::String& message, juce::Component& window)
        : juce::AlertWindow (title, {}, juce::MessageBoxIconType::WarningIcon, &window)
    {
        const auto font = Fonts::withFallback (getLookAndFeel().getAlertWindowMessageFont());
        const auto maxBoxWidth = (float) (window.getScreenBounds().getWidth() - 2 * windowMargin);
        text = std::make_unique<QuestionText> (
            message, font, juce::jmin (maxLineWidth, juce::roundToInt (maxBoxWidth / boxWidthPerComponentWidth)));
        addCustomComponent (text.get());
        setDescription (title + ". " + message);
    }

private:
    // Goes before the framework's box, which never touches its components when it is destroyed.
    std::unique_ptr<QuestionText> text;
};
} // namespace

juce::AlertWindow* askForConfirmation (const juce::String& title, const juce::String& message,
                                       const juce::String& confirmButtonText, juce::Component& associatedComponent,
                                       std::function<void()> onConfirmed)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        return nullptr;

    // Centred over the whole window, inside which it fits.
    auto* box = new QuestionBox (title, message, *associatedComponent.getTopLevelComponent());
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
