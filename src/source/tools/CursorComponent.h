#pragma once

#include "source/samples/CursorWaveComponent.h"
#include "source/tools/CursorDrawComponent.h"
#include "source/tools/CursorParticlesComponent.h"
#include "source/tools/CursorPotentialsComponent.h"
#include "widgets/CursorModeRadio.h"
#include "widgets/ShiftBroadcast.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class Params;
class SampleStore;

// The cursor tool panel that frames a source's wave display: the tool radio in its top strip,
// the chosen tool's settings page in its bottom strip. It reports the tool shown to its owner,
// which passes it on to the editing layer. While Shift is held it shows the potential page and
// reports the potential tool; on release it returns to the tool chosen with the radio, which
// Shift never moves. Message thread.
class CursorComponent : public juce::Component, public ShiftListener
{
public:
    // source 0 = "I", 1 = "II". The store is the source's sample, read by the wave page; it
    // must outlive the panel.
    CursorComponent (Params& params, juce::uint8 source, SampleStore& store);
    ~CursorComponent() override;

    // Told the tool (a Constants::CursorMode) each time the panel switches its page; set by
    // the owner after construction. Nothing is told during construction.
    std::function<void (int)> onCursorModeChanged;

    // Shows the page of tool mode and reports it. fromShift false: a choice with the radio,
    // the tool chosen already changes nothing. fromShift true: the Shift state changed; mode is
    // the chosen tool.
    void setActiveCursor (int mode, bool fromShift);
    int getActiveCursor() const noexcept { return activeCursor; }

    void shiftChanged (bool down) override;
    void parentHierarchyChanged() override;
    void paint (juce::Graphics&) override {}
    void resized() override;

    CursorModeRadio& getModeRadio() noexcept { return cursorModeRadio; }
    CursorParticlesComponent& getParticlesPage() noexcept { return particlesPage; }
    CursorPotentialsComponent& getPotentialsPage() noexcept { return potentialsPage; }
    CursorDrawComponent& getDrawPage() noexcept { return drawPage; }
    CursorWaveComponent& getWavePage() noexcept { return wavePage; }
    // The page of tool mode, null outside the four tools.
    juce::Component* getPage (int mode) noexcept;

private:
    // Makes the page of mode the one shown and tells the owner.
    void showPage (int mode);

    Params& params;
    juce::uint8 source;
    CursorModeRadio cursorModeRadio;
    int activeCursor = Constants::cursorParticle;
    CursorParticlesComponent particlesPage;
    CursorPotentialsComponent potentialsPage;
    CursorDrawComponent drawPage;
    CursorWaveComponent wavePage;
    bool shiftDown = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CursorComponent)
};
