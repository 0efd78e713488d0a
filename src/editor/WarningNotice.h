#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/ScrollingMessage.h"
#include "presets/PresetManager.h"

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
// the title, and the message scrolls below them (see ScrollingMessage).
class WarningNotice : public juce::Component
{
public:
    WarningNotice();

    // Queues the warnings; one already on show or waiting is not queued again.
    void add (const std::vector<PresetManager::Warning>& warnings);

    // Where the notice may lie, in its parent's coordinates.
    void placeWithin (juce::Rectangle<int> area);

    // The warning on show, empty when none is.
    juce::String currentTitle() const { return title.getText(); }
    juce::String currentMessage() const { return message.getText(); }
    // The message's lines as they are drawn.
    const juce::StringArray& currentLines() const { return message.getMessageText().getLines(); }
    int numWaiting() const { return (int) waiting.size(); }
    // Where the message is drawn, in the notice's coordinates: the part of its lines in view.
    juce::Rectangle<int> getMessageArea() const { return message.getBounds(); }
    const ScrollingMessage& getMessage() const { return message; }
    const juce::Button& getOkButton() const { return okButton; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void showNext();
    void updateBounds();

    std::deque<PresetManager::Warning> waiting;
    juce::Label title;
    ScrollingMessage message { juce::Font() };
    juce::TextButton okButton { "OK" };
    juce::Rectangle<int> allowedArea;
    bool okBesideTitle = false;

    JUCE_DECLARE_NON_COPYABLE (WarningNotice)
};
