#pragma once

#include "source/LightsComponent.h"
#include "source/pages/ReinitComponent.h"
#include "source/pages/SimulationComponent.h"
#include "source/pages/SourceGeneralComponent.h"
#include "source/pages/SourceMixComponent.h"
#include "source/pages/WaveAmpComponent.h"
#include "source/pages/WaveEdgeComponent.h"
#include "source/pages/WaveSaveComponent.h"
#include "source/pages/WaveValuesComponent.h"
#include "source/pages/WaveWarpComponent.h"
#include "source/tools/CursorBoxComponent.h"
#include "source/tools/CursorComponent.h"
#include "widgets/ControlRadioSlim.h"

#include <juce_gui_basics/juce_gui_basics.h>

class Params;

// How to add a page to the source panel (a wave-shaping page that the settings radio
// switches to; for its controls, see the note in editor/panels/GlobalComponent.h). The steps
// in order, each with the test that fails while it is missing:
//  1. A file pair in source/pages/ (say WaveFoldComponent.h/.cpp): a juce::Component built
//     from (Params&, juce::uint8 source) that paints nothing itself, takes its accent from
//     SourceStyle::accent (source), binds its controls through the PageControls helpers or
//     linkAndAttach with parameterIdOf, lays them out in resized() with
//     SourceStyle::fraction and PageLayout, and offers getters for the tests.
//     Test: WavePagesTest, once the page has its own case there (layout and picture).
//  2. Here: include it, add its view to SettingsView in radio order (before
//     numSettingsViews), a getter, and the member after `activeSettings`: members are built
//     in the order they are declared, and the constructor's list follows that order.
//  3. SourceComponent.cpp, six places: its radio text at the same index of
//     SettingsViewValues; `page (params, sourceIndex)` in the constructor's list;
//     addChildComponent (it starts hidden; later children lie above earlier ones); its
//     case in getSettingsPage; its setVisible line and the last view of the range in
//     setActiveSettings; the list of pages that share one place in resized().
//     Test: SourceComponentTest.SettingsRadioSwitchesPagesAndTouchesNoState walks the
//     panel's own list of pages and names the page that has no radio text, no child, no
//     page of its own from getSettingsPage, no place in resized(), or that the visibility
//     switch leaves hidden or shows beside another.
//  4. Which page shows is not stored: states and presets do not change.
//  5. Its controls: the page in WavePagesTest's WavePages and a row for each control in its
//     bindings() (compared whole with what the pages bind, so a control without its row
//     fails by its identifier), and a row for each in EndToEndPagesTest, reached through
//     settingsPage (source, view); EditorBindings fails while a parameter of the page has
//     no control.
// A page that is always shown (as general, simulation, values, save, reinit and mix are)
// instead gets addAndMakeVisible in the constructor's child list and a place of its own in
// resized().

// The editor panel of one source: its settings pages round an empty display area (the main
// panel lays the shared wave view over it), the cursor tool panel framing that area with the
// editing layer over it, the radio that switches the three wave-shaping pages, and the
// activity lights over everything. Draws nothing itself. The tool panel tells the editing
// layer which tool the mouse has.
class SourceComponent : public juce::Component
{
public:
    // The wave-shaping pages the settings radio switches between, in radio order.
    enum SettingsView
    {
        ampView = 0,
        warpView,
        edgeView,
        numSettingsViews // the count, not a page
    };
    static const juce::StringArray SettingsViewValues;

    // source 0 = "I", 1 = "II". The wave view is not owned; the editing layer redraws it
    // after potential edits while this source is displayed.
    SourceComponent (Params& params, juce::uint8 source, juce::Component& waveView);
    ~SourceComponent() override;

    // Shows wave-shaping page index (a SettingsView); the page shown already changes nothing.
    void setActiveSettings (int index);
    int getActiveSettings() const noexcept { return activeSettings; }

    void paint (juce::Graphics&) override {}
    void resized() override;

    juce::uint8 getSource() const noexcept { return source; }
    SourceGeneralComponent& getGeneralPage() noexcept { return generalPage; }
    SourceMixComponent& getMixPage() noexcept { return mixPage; }
    SimulationComponent& getSimulationPanel() noexcept { return simulationPanel; }
    WaveValuesComponent& getValuesPage() noexcept { return valuesPage; }
    ReinitComponent& getReinitPanel() noexcept { return reinitPanel; }
    WaveSaveComponent& getSavePanel() noexcept { return savePanel; }
    ControlRadioSlim& getSettingsRadio() noexcept { return settingsRadio; }
    juce::Component& getSettingsPage (int index);
    LightsComponent& getLights() noexcept { return lights; }
    CursorBoxComponent& getEditingLayer() noexcept { return editingLayer; }
    CursorComponent& getCursorToolPanel() noexcept { return cursorToolPanel; }

private:
    juce::uint8 source;

public:
    // Marks where the wave is shown; the main panel lays the wave view over it.
    juce::Component waveDisplayArea;

private:
    SourceGeneralComponent generalPage;
    SimulationComponent simulationPanel;
    WaveValuesComponent valuesPage;
    SourceMixComponent mixPage;
    CursorBoxComponent editingLayer;
    CursorComponent cursorToolPanel;
    WaveSaveComponent savePanel;
    ReinitComponent reinitPanel;
    ControlRadioSlim settingsRadio;
    int activeSettings = ampView;
    WaveAmpComponent ampPage;
    WaveWarpComponent warpPage;
    WaveEdgeComponent edgePage;
    LightsComponent lights;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SourceComponent)
};
