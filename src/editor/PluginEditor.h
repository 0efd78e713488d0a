#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "editor/FirstFrameReport.h"
#include "editor/Footer.h"
#include "editor/Header.h"
#include "editor/HubTicks.h"
#include "editor/Main.h"
#include "editor/WarningNotice.h"
#include "shared/ClockedTimer.h"
#include "shared/EditorClock.h"
#include "widgets/HelpLineNotices.h"
#include "widgets/KeyboardFocusOff.h"
#include "widgets/ShiftBroadcast.h"

class QuorvaneAudioProcessor;
class Params;

// The root of the interface: header, main panel and footer, scaled uniformly from the
// base size and fitted into the display. It tells the hub when it shows and broadcasts the
// Shift key to the cursor components that follow it; panels post notices to its help line.
//
// Sizes and fonts are the process's shared ones (Constants), and a host holds every open
// editor in one process: the scale is the smallest that any open editor's window needs, and
// each editor shows the base layout at that scale in the middle of its own window. A window
// made smaller lowers it for all; it rises again when that window grows or its editor closes.
class QuorvaneAudioProcessorEditor : public juce::AudioProcessorEditor,
                                     public ShiftBroadcaster,
                                     public HelpLineNotices,
                                     private ClockedTimer
{
public:
    static constexpr int BASE_WIDTH = 1035;
    static constexpr int BASE_HEIGHT = 770;

    explicit QuorvaneAudioProcessorEditor (QuorvaneAudioProcessor& audioProcessor);
    ~QuorvaneAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;

    // The scale the layout follows: the one the open editors share.
    float getUiScale() const noexcept { return uiScale; }
    // The largest scale at which this editor's window holds the whole layout, at most 1.
    float getNeededScale() const noexcept;
    // What the editor last told the hub about its showing.
    bool hasReportedShowing() const noexcept { return lastShowing; }

    Header& getHeader() noexcept { return header; }
    Main& getMainPanel() noexcept { return mainPanel; }
    Footer& getFooter() noexcept { return footer; }
    const WarningNotice& getWarningNotice() const { return warningNotice; }

    void showNotice (const juce::String& text) override { footer.getToolInfo().showNotice (text); }

private:
    void visibilityChanged() override;
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;
    void focusGained (FocusChangeType cause) override;
    void timerCallback() override;

    // Sizes the window to the base size shrunk into the display's user area.
    void updateUiScale();
    // How much the window around the editor adds to its width (x) and height (y).
    juce::Point<int> windowFrameSize() const;
    // Moves a window of the program's own around the editor back into the user area.
    void keepWindowInside (juce::Rectangle<int> userArea);
    // Tells the hub when the editor starts or stops showing; fits the window on showing.
    void applyShowingState();
    void checkShift();
    // Shows what the preset library has kept for the user since the last look.
    void showKeptWarnings();

    // Sets the shared scale to the smallest that any open editor needs; when that moved it,
    // every open editor lays itself out anew, and true is returned.
    static bool applySharedScale();

    void layOutPanels();
    // Where header, main panel and footer lie: the base size at the shared scale, centred.
    juce::Rectangle<int> getLayoutArea() const;
    // Gives the warning notice the part of the main panel that the wave view leaves free.
    void placeWarningNotice();
    // After the shared scale changed: captions under this editor take their fonts again
    // and every panel lays itself out anew.
    void followSharedScale();

    Params& params;
    bool lastShowing = false;
    int ticksSinceShowingCheck = 0;
    const bool fontsReady; // the shared fonts have their typefaces before any caption takes one

    Header header;
    Main mainPanel;
    Footer footer;
    WarningNotice warningNotice;
    KeyboardFocusOff keyboardFocusOff { *this };
    // The editors' clock ticks on this window's vertical blanks too (while it has anything to
    // repaint), just before it paints.
    juce::VBlankAttachment displayTicks { this, [] { EditorClock::shared().displayTick(); } };
    // The hub's periodic work rides the same clock while this editor shows.
    HubTicks hubTicks { params };
    FirstFrameReport firstFrameReport;

    float uiScale = 1.0f;
    // The size the editor last gave itself; any other size came from the window around it.
    juce::Point<int> ownSize;
    const int baseWidth = BASE_WIDTH;
    const int baseHeight = BASE_HEIGHT;

    // Every open editor of the process: each has its say in the shared scale, and a change
    // of it lays out all of them.
    static juce::Array<QuorvaneAudioProcessorEditor*> openEditors;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuorvaneAudioProcessorEditor)
};
