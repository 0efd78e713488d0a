#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "presets/PresetManager.h"

#include <deque>
#include <vector>

// Shows the preset library's warnings inside the editor, one at a time, each until its
// "OK" is pressed: a child of the editor, never a window of its own, so that a plug-in
// host keeps its windows to itself. Hidden while there is nothing to show.
class WarningNotice : public juce::Component
{
public:
    WarningNotice();

    void add (const std::vector<PresetManager::Warning>& warnings);

    // The warning on show, empty when none is.
    juce::String currentTitle() const { return title.getText(); }
    juce::String currentMessage() const { return message.getText(); }
    int numWaiting() const { return (int) waiting.size(); }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void showNext();

    std::deque<PresetManager::Warning> waiting;
    juce::Label title;
    juce::Label message;
    juce::TextButton okButton { "OK" };

    JUCE_DECLARE_NON_COPYABLE (WarningNotice)
};
