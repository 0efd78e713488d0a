#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "presets/PresetManager.h"
#include "shared/FocusStops.h"
#include "shared/MessageText.h"
#include "shared/ScrollingMessage.h"

#include <deque>
#include <vector>

// Shows the preset library's warnings inside the editor, one at a time, each until its
// "OK" is pressed: a child of the editor, never a window of its own, so that a plug-in
// host keeps its windows to itself. Hidden while there is nothing to show.
//
// The wave view's OpenGL surface covers whatever the editor paints over it, so the notice
// lies only within an area it is given that stays clear of the view, at its top and as
// high as its text needs: the whole message, wrapped (a long path at its separators, see
// MessageText), is on screen, in a smaller font where the area is too low for it. Where it
// is too low even for that, the notice takes the area's height, its "OK" moves up beside
// the title, and the message scrolls below them (see ScrollingMessage). A title too long for
// its row is drawn smaller, on two lines where the row holds them.
//
// It answers keys as the questions do: while it shows, "OK" holds the keyboard with a ring
// around it (taken when the notice shows, again whenever its window hands the keyboard to
// something outside the editor, as the standalone program's window does to its Options
// button, and at a click in the window where nothing has it, as in a host's window), Return,
// Space and Escape press it, and the arrow and page keys scroll the message.
// When the last notice closes, the keyboard goes back to where it was before.
class WarningNotice : public juce::Component, private juce::FocusChangeListener
{
public:
    WarningNotice();
    ~WarningNotice() override;

    // Queues the warnings; one already on show or waiting is not queued again.
    void add (const std::vector<PresetManager::Warning>& warnings);

    // Where the notice may lie, in its parent's coordinates.
    void placeWithin (juce::Rectangle<int> area);

    // The warning on show, empty when none is.
    juce::String currentTitle() const { return title.getText(); }
    // The title's lines as they are drawn, and where: within the notice, clear of "OK".
    const MessageText& getTitle() const { return title; }
    juce::String currentMessage() const { return message.getText(); }
    // The message's lines as they are drawn.
    const juce::StringArray& currentLines() const { return message.getMessageText().getLines(); }
    int numWaiting() const { return (int) waiting.size(); }
    // Where the message is drawn, in the notice's coordinates: the part of its lines in view.
    juce::Rectangle<int> getMessageArea() const { return message.getBounds(); }
    const ScrollingMessage& getMessage() const { return message; }
    const juce::Button& getOkButton() const { return okButton; }

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress& key) override;

private:
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;
    void globalFocusChanged (juce::Component* focusedComponent) override;

    // Hears every click of the process, for the notice's window.
    struct ClickWatcher : public juce::MouseListener
    {
        explicit ClickWatcher (WarningNotice& n) : notice (n) {}
        void mouseDown (const juce::MouseEvent& e) override;
        WarningNotice& notice;
    };

    void showNext();
    void updateBounds();
    // "OK" takes the keyboard, where the window has it: never from another program.
    void takeKeyboard();
    // Back to what held the keyboard before, where that can still take it.
    void handBackKeyboard();

    std::deque<PresetManager::Warning> waiting;
    MessageText title { {}, juce::Font(), 1 };
    ScrollingMessage message { juce::Font() };
    juce::TextButton okButton { "OK" };
    FocusStops focusStops { *this, [this] { return FocusStops::Stops { &okButton }; } };
    juce::Component::SafePointer<juce::Component> focusedBefore;
    ClickWatcher clickWatcher { *this };
    juce::Rectangle<int> allowedArea;
    bool okBesideTitle = false;

    JUCE_DECLARE_NON_COPYABLE (WarningNotice)
};
