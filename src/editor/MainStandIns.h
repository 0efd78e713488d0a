#pragma once

#include "params/ModulationTypes.h"
#include "widgets/Buttons.h"
#include "widgets/WidgetBases.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class Params;
class SourceParams;

// Stand-ins for the parts of the main panel that are not built yet: the wave view, the two
// source panels, the filter, global, Zavrin and modulation panels and the modulation map.
// Each takes the constructor arguments and offers the calls of the part it stands for, and
// draws a named outline where that part goes, so that the main panel is complete and its
// layout can be seen. Main names them in one alias each (Main.h); a real part replaces its
// alias, and its stand-in here goes.

// A named outline of a panel that has no controls yet. Clicks pass through it.
class StandInPanel : public juce::Component
{
public:
    StandInPanel (const juce::String& name, juce::Colour accent);

    void paint (juce::Graphics& g) override;

private:
    juce::Colour accent;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StandInPanel)
};

// Stands for WaveGLComponent: black where the wave will glow.
class WaveViewStandIn : public juce::Component
{
public:
    explicit WaveViewStandIn (SourceParams& source);

    void setSourceParams (SourceParams& source);
    void renderImage();
    void shutdownOpenGL() {}

    void paint (juce::Graphics& g) override;

private:
    SourceParams* source;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WaveViewStandIn)
};

// Stands for SourceComponent: the whole main panel, with the empty display area the wave
// view is laid over and the outlines of the source's pages.
class SourcePanelStandIn : public juce::Component
{
public:
    SourcePanelStandIn (Params& params, int source, juce::Component& waveView);

    void paint (juce::Graphics& g) override;
    void resized() override;

    // Marks where the wave is shown; the main panel lays the wave view over it.
    juce::Component waveDisplayArea;

private:
    const int source;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SourcePanelStandIn)
};

// Stands for FilterComponent.
class FilterPanelStandIn : public StandInPanel
{
public:
    FilterPanelStandIn (Params& params, int filter);
};

// Stands for GlobalComponent.
class GlobalPanelStandIn : public StandInPanel
{
public:
    explicit GlobalPanelStandIn (Params& params);
};

// Stands for ZavrinComponent.
class ZavrinPanelStandIn : public StandInPanel
{
public:
    explicit ZavrinPanelStandIn (Params& params);
};

// Stands for ModulationComponent.
class ModulationPanelStandIn : public StandInPanel
{
public:
    explicit ModulationPanelStandIn (Params& params);
};

// Stands for ModMapComponent: the LCD window with the destination's name as its title and
// the "X" button that runs onClose; the amount boxes come with the real map.
class ModMapStandIn : public juce::Component
{
public:
    explicit ModMapStandIn (Params& params);

    // Run by the "X" button when set.
    std::function<void()> onClose;

    void setSelectedDestination (DestinationType destination);
    DestinationType getSelectedDestination() const noexcept { return selectedDestination; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    DestinationType selectedDestination = destNone;
    ControlLabel title;
    LCDButton closeButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModMapStandIn)
};
