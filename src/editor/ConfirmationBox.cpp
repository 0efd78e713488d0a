#include "editor/ConfirmationBox.h"

#include "editor/QuestionText.h"
#include "shared/Fonts.h"

#include <cmath>
#include <memory>

namespace
{
// Room left between the box and the window's sides.
constexpr int windowMargin = 10;
// The longest line of a question, for reading.
constexpr int maxLineWidth = 600;
// The box's own margins, and the gaps between title, message and buttons.
constexpr int edge = 16;
constexpr int titleGap = 8;
constexpr int buttonGap = 20;
constexpr int buttonSpacing = 16;
constexpr int minBoxWidth = 350;
// The warning sign: a rounded triangle with "!", in the colour of the framework's own.
constexpr int iconSize = 64;
constexpr float iconCornerRadius = 5.0f;
constexpr float iconMarkHeight = 0.6f; // of the sign's height
const juce::Colour iconColour (0x66ff2a00);
constexpr float boxCornerRadius = 4.0f;
constexpr float boxOutlineThickness = 2.0f;
// Where title and message start: right of the sign, clear of it.
constexpr int textLeft = edge + iconSize + edge;

// A warning box that lays out its own content: the sign whole in a column of its own, the
// title and the message beside it, the buttons below. The framework's box centres a message
// component over its sign and lets the sign's top leave the box; its own message layout
// breaks lines only at spaces and sizes the box by the screen, so a long name would leave
// the window, cut off.
class QuestionBox : public juce::AlertWindow
{
public:
    QuestionBox (const juce::String& title, const juce::String& message, juce::Component& window)
        : juce::AlertWindow (title, {}, juce::MessageBoxIconType::WarningIcon, &window),
          owner (&window),
          titleFont (Fonts::withFallback (getLookAndFeel().getAlertWindowTitleFont()))
    {
        const auto font = Fonts::withFallback (getLookAndFeel().getAlertWindowMessageFont());
        const int roomForText = window.getScreenBounds().getWidth() - 2 * windowMargin - textLeft - edge;
        text = std::make_unique<QuestionText> (message, font, juce::jlimit (1, maxLineWidth, roomForText));
        // A child the framework's layout does not know: arrange() places it.
        addAndMakeVisible (*text);
        setDescription (title + ". " + message);
    }

    // Sizes the box around sign, title, message and buttons, and places them; centred over
    // the window while the box is not yet shown. Runs after the buttons were added and
    // whenever the framework laid the box out again.
    void arrange()
    {
        if (text == nullptr)
            return;

        const int titleHeight = (int) std::ceil (titleFont.getHeight());
        const int textTop = edge + titleHeight + titleGap;
        const int contentBottom = juce::jmax (edge + iconSize, textTop + text->getHeight());

        juce::Array<juce::Button*> row;
        int buttonsWidth = -buttonSpacing, buttonHeight = 0;
        for (auto* child : getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*> (child))
            {
                row.add (button);
                buttonsWidth += button->getWidth() + buttonSpacing;
                buttonHeight = juce::jmax (buttonHeight, button->getHeight());
            }

        const int titleWidth = (int) std::ceil (titleFont.getStringWidthFloat (getName()));
        const int w = juce::jmax (minBoxWidth, textLeft + juce::jmax (titleWidth, text->getWidth()) + edge,
                                  buttonsWidth + 2 * edge);
        const int h = contentBottom + buttonGap + buttonHeight + edge;
        if (isVisible() || owner == nullptr)
            setBounds (getBounds().withSizeKeepingCentre (w, h));
        else
            centreAroundComponent (owner, w, h);

        text->setTopLeftPosition (textLeft, textTop);
        int x = (w - buttonsWidth) / 2;
        for (auto* button : row)
        {
            button->setTopLeftPosition (x, h - edge - buttonHeight);
            x += button->getWidth() + buttonSpacing;
        }
    }

    void lookAndFeelChanged() override
    {
        juce::AlertWindow::lookAndFeelChanged();
        arrange();
    }

    void paint (juce::Graphics& g) override
    {
        const auto bounds = getLocalBounds().toFloat();
        g.setColour (findColour (juce::AlertWindow::outlineColourId));
        g.drawRoundedRectangle (bounds, boxCornerRadius, boxOutlineThickness);
        g.setColour (findColour (juce::AlertWindow::backgroundColourId));
        g.fillRoundedRectangle (bounds.reduced (1.0f), boxCornerRadius);

        const auto sign = juce::Rectangle<int> (edge, edge, iconSize, iconSize).toFloat();
        juce::Path icon;
        icon.addTriangle (sign.getCentreX(), sign.getY(), sign.getRight(), sign.getBottom(), sign.getX(),
                          sign.getBottom());
        icon = icon.createPathWithRoundedCorners (iconCornerRadius);
        juce::GlyphArrangement mark;
        mark.addFittedText ({ sign.getHeight() * iconMarkHeight, juce::Font::bold }, "!", sign.getX(),
                            sign.getY() + sign.getHeight() * (1.0f - iconMarkHeight), sign.getWidth(),
                            sign.getHeight() * iconMarkHeight, juce::Justification::centred, 1);
        mark.createPath (icon);
        icon.setUsingNonZeroWinding (false);
        g.setColour (iconColour);
        g.fillPath (icon);

        g.setColour (findColour (juce::AlertWindow::textColourId));
        g.setFont (titleFont);
        g.drawSingleLineText (getName(), textLeft, edge + juce::roundToInt (titleFont.getAscent()));
    }

private:
    juce::Component::SafePointer<juce::Component> owner;
    juce::Font titleFont;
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
    box->arrange();

    box->enterModalState (true,
                          juce::ModalCallbackFunction::create ([onConfirmed = std::move (onConfirmed)] (int result) {
                              if (result == (int) ConfirmationAnswer::confirm && onConfirmed)
                                  onConfirmed();
                          }),
                          true);
    return box;
}
