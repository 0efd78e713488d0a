#pragma once

#include "widgets/ControlToggle.h"
#include "widgets/ControlTrigger.h"
#include "widgets/MessageThreadValue.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class Params;

// Manages the source's initial wave: whether edits go to the initial wave only, whether
// each edit of it is recorded at once, and the actions clear, save, take over the sounding
// voice, revert and copy to the other source. The recording and its undo steps are the
// hub's. Save and Revert show only while autosave is off; they start hidden until the
// autosave callbacks first run (the editor runs them when it becomes visible).
class WaveSaveComponent : public juce::Component
{
public:
    // source 0 = "I", 1 = "II".
    WaveSaveComponent (Params& params, juce::uint8 source);
    ~WaveSaveComponent() override;

    // Zeros the initial wave, records it while autosave is on and refreshes the display.
    void clearInitialState();

    void paint (juce::Graphics&) override {}
    void resized() override;

    ControlToggle& getInitialEditToggle() noexcept { return initialEditToggle; }
    ControlToggle& getAutoSaveToggle() noexcept { return autoSaveToggle; }
    ControlTrigger& getClearButton() noexcept { return clearButton; }
    ControlTrigger& getSaveButton() noexcept { return saveButton; }
    ControlTrigger& getUseVoiceButton() noexcept { return useVoiceButton; }
    ControlTrigger& getRevertButton() noexcept { return revertButton; }
    ControlTrigger& getCopyButton() noexcept { return copyButton; }

private:
    void showAutoSave (bool on);

    std::function<void()> autoSaveCallbackRemover;
    Params* params;
    juce::uint8 source;
    ControlToggle initialEditToggle;
    ControlToggle autoSaveToggle;
    ControlTrigger clearButton;
    ControlTrigger saveButton;
    ControlTrigger useVoiceButton;
    ControlTrigger revertButton;
    ControlTrigger copyButton;
    // Carries the autosave switch from whatever thread sets it; destroyed first.
    MessageThreadValue<bool> autoSaveValue { [this] (bool on) { showAutoSave (on); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WaveSaveComponent)
};
