#pragma once

#include "source/LightsComponent.h"
#include "source/pages/SourceGeneralComponent.h"
#include "source/pages/ReinitComponent.h"
#include "source/pages/SimulationComponent.h"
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
        edgeView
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
