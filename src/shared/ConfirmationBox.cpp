#include "shared/ConfirmationBox.h"

#include "shared/BoxPlacement.h"
#include "shared/FocusStops.h"
#include "shared/Fonts.h"
#include "shared/ScrollingMessage.h"

#include <cmath>
#include <memory>

namespace
{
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
// title and the message beside it, the buttons below, all of it inside the display. The
// framework's box centres a message component over its sign and lets the sign's top leave
// the box; its own message layout breaks lines only at spaces and sizes the box by the
// screen, so a long name would leave the window, cut off, and on a low display the buttons
// would leave the box. Here the message wraps to the width the display allows and scrolls
// where the display is too low for it; the box stays centred over the editor's window, also
// when that moves or changes size. The buttons take the keyboard, the one that cancels
// first, with a ring around the focused one.
class QuestionBox : public juce::AlertWindow
{
public:
    QuestionBox (const juce::String& title, const juce::String& message, juce::Component& window)
        : juce::AlertWindow (title, {}, juce::MessageBoxIconType::WarningIcon, &window),
          titleFont (Fonts::withFallback (getLookAndFeel().getAlertWindowTitleFont())),
          messageFont (Fonts::withFallback (getLookAndFeel().getAlertWindowMessageFont())),
          text (messageFont),
          focusStops (*this, [this] { return buttonsCancelFirst(); }),
          placement (*this, window, [this] { arrange(); })
    {
        // A child the framework's layout does not know: arrange() places it.
        text.setText (message);
        addAndMakeVisible (text);
        setDescription (title + ". " + message);
        ready = true;
    }

    // Sizes the box around sign, title, message and buttons within the display, and centres
    // it over the window. Runs after the buttons were added, whenever the framework laid the
    // box out again and when the window moved.
    void arrange()
    {
        if (! ready)
            return;

        const auto area = placement.getAvailableArea();
        const int titleHeight = (int) std::ceil (titleFont.getHeight());
        const int textTop = edge + titleHeight + titleGap;

        juce::Array<juce::Button*> row;
        int buttonsWidth = -buttonSpacing, buttonHeight = 0;
        for (auto* child : getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*> (child))
            {
                row.add (button);
                buttonsWidth += button->getWidth() + buttonSpacing;
                buttonHeight = juce::jmax (buttonHeight, button->getHeight());
            }
        const int belowMessage = buttonGap + buttonHeight + edge;

        // As wide as a line is read, or as the display allows; as high as the message needs,
        // or as the display allows with the message scrolling.
        text.fitWithin (messageFont, juce::jlimit (1, maxLineWidth, area.getWidth() - textLeft - edge),
                        area.getHeight() - textTop - belowMessage);
        const int h = juce::jmin (area.getHeight(),
                                  juce::jmax (edge + iconSize, textTop + text.getHeight()) + belowMessage);

        const int titleWidth = (int) std::ceil (titleFont.getStringWidthFloat (getName()));
        const int w = juce::jmin (area.getWidth(),
                                  juce::jmax (minBoxWidth, textLeft + juce::jmax (titleWidth, text.getWidth()) + edge,
                                              buttonsWidth + 2 * edge));
        placement.place (w, h);

        text.setTopLeftPosition (textLeft, textTop);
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

    // Return on a focused button presses it (the button takes it); Space does too. The arrow
    // and page keys scroll a long message.
    bool keyPressed (const juce::KeyPress& key) override
    {
        return focusStops.pressFocusedButton (key) || text.keyPressed (key) || juce::AlertWindow::keyPressed (key);
    }

    void paintOverChildren (juce::Graphics& g) override { focusStops.paintRing (g); }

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
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override
    {
        return focusStops.createTraverser();
    }

    // The safe answer first: it holds the keyboard when the box opens.
    FocusStops::Stops buttonsCancelFirst()
    {
        FocusStops::Stops stops;
        for (auto* child : getChildren())
            if (auto* button = dynamic_cast<juce::Button*> (child))
                stops.insert (button->getCommandID() == (int) ConfirmationAnswer::cancel ? stops.begin() : stops.end(),
                              button);
        return stops;
    }

    juce::Font titleFont, messageFont;
    ScrollingMessage text;
    FocusStops focusStops;
    BoxPlacement placement;
    bool ready = false;
};
} // namespace

juce::AlertWindow* askForConfirmation (const juce::String& title, const juce::String& message,
                                       const juce::String& confirmButtonText, juce::Component& associatedComponent,
                                       std::function<void()> onConfirmed)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        return nullptr;

    // Centred over the whole window.
    auto* box = new QuestionBox (title, message, *associatedComponent.getTopLevelComponent());
    // No shortcut key on either button: a key presses only the button that shows the ring.
    box->addButton (confirmButtonText, (int) ConfirmationAnswer::confirm);
    box->addButton ("Cancel", (int) ConfirmationAnswer::cancel);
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
