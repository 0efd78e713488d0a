#include "editor/WarningNotice.h"

#include "shared/Constants.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace
{
constexpr float titleFontHeight = 17.0f;
constexpr float messageFontHeight = 14.0f;
// A message too long for the free area is drawn smaller, down to this, rather than cut.
constexpr float smallestMessageFontHeight = 10.0f;
constexpr float fontHeightStep = 1.0f;
constexpr int preferredWidth = 520;
constexpr int margin = 16;
// The margin where the area is too low for the usual layout: every line of it counts.
constexpr int lowMargin = 8;
constexpr int titleHeight = 26;
constexpr int gapAfterTitle = 4;
constexpr int gapBeforeButton = 8;
constexpr int gapBetweenTitleAndButton = 8;
constexpr int buttonWidth = 80;
constexpr int buttonHeight = 28;
constexpr float cornerSize = 6.0f;
constexpr float outlineThickness = 2.0f;

juce::Font titleFont (float height)
{
    return { height, juce::Font::bold };
}

// Lays the title out at the left of its row, in the largest font, from the usual one down to
// the smallest of the message, whose lines the row holds.
void placeTitle (MessageText& title, juce::Rectangle<int> row)
{
    for (float height = titleFontHeight;; height -= fontHeightStep)
    {
        title.setFontAndWidth (titleFont (height), juce::jmax (1, row.getWidth()));
        if (title.getHeight() <= row.getHeight() || height - fontHeightStep < smallestMessageFontHeight)
            break;
    }
    title.setBounds (row.getX(), row.getCentreY() - juce::jmin (title.getHeight(), row.getHeight()) / 2,
                     title.getWidth(), juce::jmin (title.getHeight(), row.getHeight()));
}

bool sameWarning (const PresetManager::Warning& a, const PresetManager::Warning& b)
{
    return a.title == b.title && a.message == b.message;
}

// The largest font, from the usual one down to the smallest, in which the message's lines
// fit the room; none where they do not fit even in the smallest.
std::optional<float> fontFitting (ScrollingMessage& message, int width, int room)
{
    for (float height = messageFontHeight; height >= smallestMessageFontHeight; height -= fontHeightStep)
        if (message.heightOfLinesFor (juce::Font (height), width) <= room)
            return height;
    return std::nullopt;
}
} // namespace

WarningNotice::WarningNotice()
{
    title.setColour (juce::AlertWindow::textColourId, juce::Colours::white);
    title.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (title);

    message.setColour (juce::AlertWindow::textColourId, juce::Colours::white);
    addAndMakeVisible (message);

    okButton.onClick = [this] { showNext(); };
    addAndMakeVisible (okButton);

    // Tab stays within the notice; "OK" alone takes the keyboard.
    setFocusContainerType (juce::Component::FocusContainerType::keyboardFocusContainer);
    setWantsKeyboardFocus (false);
    okButton.setWantsKeyboardFocus (true);
    juce::Desktop::getInstance().addFocusChangeListener (this);
    setVisible (false);
}

WarningNotice::~WarningNotice()
{
    juce::Desktop::getInstance().removeGlobalMouseListener (&clickWatcher);
    juce::Desktop::getInstance().removeFocusChangeListener (this);
}

void WarningNotice::add (const std::vector<PresetManager::Warning>& warnings)
{
    for (const auto& warning : warnings)
    {
        const bool onShow = isVisible() && sameWarning ({ title.getText(), message.getText() }, warning);
        const bool queued = std::any_of (waiting.begin(), waiting.end(),
                                         [&] (const auto& w) { return sameWarning (w, warning); });
        if (! onShow && ! queued)
            waiting.push_back (warning);
    }

    if (! isVisible())
        showNext();
}

void WarningNotice::showNext()
{
    if (waiting.empty())
    {
        handBackKeyboard();
        title.setText ({});
        message.setText ({});
        setVisible (false);
        // Watched only while a notice shows: the framework polls the mouse for such listeners.
        juce::Desktop::getInstance().removeGlobalMouseListener (&clickWatcher);
        return;
    }

    title.setText (waiting.front().title);
    message.setText (waiting.front().message);
    waiting.pop_front();
    updateBounds();
    setVisible (true);
    juce::Desktop::getInstance().addGlobalMouseListener (&clickWatcher);
    toFront (false);
    takeKeyboard();
    repaint();
}

void WarningNotice::takeKeyboard()
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    const auto* peer = getPeer();
    if (! isShowing() || peer == nullptr || ! peer->isFocused() || isParentOf (focused))
        return;

    focusedBefore = focused;
    okButton.grabKeyboardFocus();
}

void WarningNotice::handBackKeyboard()
{
    if (! hasKeyboardFocus (true))
        return;

    // Where that is gone, hiding hands the keyboard on as the framework does.
    if (auto* before = focusedBefore.getComponent();
        before != nullptr && before->isShowing() && before->getWantsKeyboardFocus())
        before->grabKeyboardFocus();
    focusedBefore = nullptr;
}

void WarningNotice::globalFocusChanged (juce::Component* focusedComponent)
{
    // The window that shows the notice handed the keyboard elsewhere than the editor (the
    // standalone program's window does, to its Options button, when it becomes active): "OK"
    // takes it back. What the user gave it to in the editor (a text field) keeps it.
    const auto* editor = getParentComponent();
    if (focusedComponent == nullptr || ! isShowing() || editor == nullptr || editor->isParentOf (focusedComponent)
        || focusedComponent->getTopLevelComponent() != getTopLevelComponent())
        return;
    takeKeyboard();
}

void WarningNotice::ClickWatcher::mouseDown (const juce::MouseEvent& e)
{
    // A click gives the window the keyboard; where the window hands it to nothing (a host's
    // window around the editor, which the controls never take it from), "OK" takes it.
    if (notice.isShowing() && juce::Component::getCurrentlyFocusedComponent() == nullptr && e.eventComponent != nullptr
        && e.eventComponent->getTopLevelComponent() == notice.getTopLevelComponent())
        notice.takeKeyboard();
}

bool WarningNotice::keyPressed (const juce::KeyPress& key)
{
    // Return presses the focused "OK" itself; Space does so too, and Escape, for "OK" is the
    // notice's only answer.
    if (key.isKeyCode (juce::KeyPress::escapeKey))
    {
        okButton.triggerClick();
        return true;
    }
    // Tab goes round the notice's stops and never leaves it while it shows.
    const bool tab = key == juce::KeyPress (juce::KeyPress::tabKey);
    if (tab || key == juce::KeyPress (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0))
    {
        if (auto* focused = juce::Component::getCurrentlyFocusedComponent(); isParentOf (focused))
            focused->moveKeyboardFocusToSibling (tab);
        return true;
    }
    return focusStops.pressFocusedButton (key) || message.keyPressed (key);
}

std::unique_ptr<juce::ComponentTraverser> WarningNotice::createKeyboardFocusTraverser()
{
    return focusStops.createTraverser();
}

void WarningNotice::paintOverChildren (juce::Graphics& g)
{
    focusStops.paintRing (g);
}

void WarningNotice::placeWithin (juce::Rectangle<int> area)
{
    allowedArea = area;
    updateBounds();
}

void WarningNotice::updateBounds()
{
    // The usual layout, with "OK" below the message, where the message fits in some font;
    // else "OK" beside the title, the message in the largest font that fits, or scrolling.
    const int width = juce::jmin (preferredWidth, allowedArea.getWidth());
    const int usualRoom = allowedArea.getHeight()
                          - (2 * margin + titleHeight + gapAfterTitle + gapBeforeButton + buttonHeight);
    const int lowRoom = allowedArea.getHeight()
                        - (2 * lowMargin + juce::jmax (titleHeight, buttonHeight) + gapAfterTitle);

    const auto usualFont = fontFitting (message, width - 2 * margin, usualRoom);
    okBesideTitle = ! usualFont.has_value();
    if (okBesideTitle)
    {
        const auto lowFont = fontFitting (message, width - 2 * lowMargin, lowRoom);
        message.fitWithin (juce::Font (lowFont.value_or (smallestMessageFontHeight)), width - 2 * lowMargin, lowRoom);
    }
    else
    {
        message.fitWithin (juce::Font (*usualFont), width - 2 * margin, usualRoom);
    }
    const int room = okBesideTitle ? lowRoom : usualRoom;

    setBounds (allowedArea.withSizeKeepingCentre (width, allowedArea.getHeight())
                   .withHeight (allowedArea.getHeight() - room + message.getHeight()));
    resized();
}

void WarningNotice::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat().reduced (outlineThickness * 0.5f);
    g.setColour (Constants::BG_COLOR.darker (0.6f).withAlpha (0.96f));
    g.fillRoundedRectangle (area, cornerSize);
    g.setColour (juce::Colours::orange);
    g.drawRoundedRectangle (area, cornerSize, outlineThickness);
}

void WarningNotice::resized()
{
    if (okBesideTitle)
    {
        auto area = getLocalBounds().reduced (lowMargin);
        auto topRow = area.removeFromTop (juce::jmax (titleHeight, buttonHeight));
        okButton.setBounds (topRow.removeFromRight (buttonWidth).withSizeKeepingCentre (buttonWidth, buttonHeight));
        topRow.removeFromRight (gapBetweenTitleAndButton);
        placeTitle (title, topRow);
        area.removeFromTop (gapAfterTitle);
        message.setTopLeftPosition (area.getPosition());
        return;
    }

    auto area = getLocalBounds().reduced (margin);
    placeTitle (title, area.removeFromTop (titleHeight));
    area.removeFromTop (gapAfterTitle);
    okButton.setBounds (area.removeFromBottom (buttonHeight).removeFromRight (buttonWidth));
    message.setTopLeftPosition (area.getPosition());
}
