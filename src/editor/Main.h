#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/modulation/ModMapComponent.h"
#include "editor/modulation/ModulationComponent.h"
#include "editor/panels/FilterComponent.h"
#include "editor/panels/GlobalComponent.h"
#include "editor/panels/ZavrinComponent.h"
#include "params/ModulatorParams.h"
#include "source/SourceComponent.h"
#include "source/view/WaveGLComponent.h"
#include "widgets/CachedDrawing.h"
#include "widgets/ControlLabel.h"
#include "widgets/ControlRadio.h"
#include "widgets/ControlRadioSlim.h"
#include "widgets/ControlToggle.h"
#include "widgets/LcdPainting.h"

#include <array>
#include <vector>

class Params;

// The editor's middle panel: the one wave view laid over the shown source's display area,
// the two source panels (one shown), the source and filter selectors with their enable
// switches, the filter routing switch, the two filter pages (one shown), the global, Zavrin
// and modulation panels, and the modulation map that slides up from the bottom edge when a
// modulation button asks for a destination. It paints the panel face under all of them.
class Main : public juce::Component, public ModulatorParams::ModSelectListener, private juce::Timer
{
public:
    // The parts the panel holds, by the role they play in it.
    using WaveView = WaveGLComponent;
    using SourcePanel = SourceComponent;
    using FilterPanel = FilterComponent;
    using GlobalPanel = GlobalComponent;
    using ZavrinPanel = ZavrinComponent;
    using ModulationPanel = ModulationComponent;
    using ModMap = ModMapComponent;

    // The button texts of the two page selectors.
    static const juce::StringArray SourceSelectValues;
    static const juce::StringArray FilterSelectValues;

    explicit Main (Params& params);
    ~Main() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // Shows source page index (0 = I, 1 = II) with the wave view on it and makes it the
    // source that renders its display. Nothing happens when it is shown already.
    void setActiveDisplay (int index);
    // Shows filter page index (0 = A, 1 = B). Nothing happens when it is shown already.
    void setActiveFilter (int index);
    // Lays the wave view over the shown source's display area and has it render: at once
    // when renderNow, and once from a posted call per showing.
    void syncWaveGL (bool renderNow);

    // A modulation button asked for a destination (show true) or the tables were restored
    // (show false). Any thread; the work runs on the message thread.
    void modDisplayRequested (DestinationType destination, bool show) override;
    // Opens, switches or closes the map: a new destination opens it or switches the open
    // map, the shown one again closes it; every request shows its destination's values.
    void handleModMapDisplay (DestinationType destination, bool show);
    // The map's "X": slides the map out and deselects the modulation buttons of this
    // editor. Any thread; the work runs on the message thread.
    void closeModMap();

    // Where the engraved rules either side of the logo lie (part of the background image),
    // in this panel's coordinates: nothing may be drawn across them.
    std::vector<juce::Rectangle<int>> getLogoRules() const;

    int getActiveSource() const noexcept { return activeSource; }
    int getActiveFilter() const noexcept { return activeFilter; }
    bool isMapShowing() const noexcept { return mapShowing; }
    bool isMapSliding() const { return isTimerRunning(); }

    WaveView& getWaveView() noexcept { return waveGL; }
    SourcePanel& getSourcePanel (int index) { return sources[(size_t) index]; }
    FilterPanel& getFilterPanel (int index) { return filters[(size_t) index]; }
    GlobalPanel& getGlobalPanel() noexcept { return globalPanel; }
    ZavrinPanel& getZavrinPanel() noexcept { return zavrinPanel; }
    ModulationPanel& getModulationPanel() noexcept { return modulationPanel; }
    ModMap& getModMap() noexcept { return modMap; }
    juce::ImageComponent& getMapFrame() noexcept { return mapFrame; }
    ControlRadioSlim& getSourceSelect() noexcept { return sourceSelect; }
    ControlRadioSlim& getFilterSelect() noexcept { return filterSelect; }
    ControlLabel& getSourceLabel() noexcept { return sourceLabel; }
    ControlLabel& getFilterLabel() noexcept { return filterLabel; }
    ControlToggle& getSourceEnable (int index) noexcept { return index == 0 ? enableSourceI : enableSourceII; }
    ControlToggle& getFilterEnable (int index) noexcept { return index == 0 ? enableFilterA : enableFilterB; }
    ControlRadio& getFilterRoute() noexcept { return filterRoute; }

private:
    void parentHierarchyChanged() override;
    void timerCallback() override;
    // The panel face: ground, guide lines, brushed image and logo.
    void paintBackground (juce::Graphics& g, juce::Rectangle<int> area);

    // The first row (in this panel) below the window of the map's frame placed at frame.
    int mapWindowBottom (juce::Rectangle<int> frame) const;
    // Starts a slide of the map in the direction mapShowing says.
    void startMapSlide();
    // Places the two enable switches of a selector under its two buttons.
    void placeSwitchesUnder (const ControlRadioSlim& selector, int selectorX, int top, int width, int size,
                             ControlToggle& first, ControlToggle& second);

    Params& params;

    juce::Image logoImage;
    juce::Image bgImage;
    juce::Image lcdFrameImage;
    juce::ImageComponent mapFrame;
    CachedDrawing background { [this] (juce::Graphics& g, juce::Rectangle<int> area) { paintBackground (g, area); },
                               CachedDrawing::Coverage::opaque };

    WaveView waveGL;
    bool glSyncPosted = false;
    std::array<SourcePanel, 2> sources;

    ControlLabel sourceLabel;
    ControlRadioSlim sourceSelect;
    int activeSource = -1;
    ControlToggle enableSourceI;
    ControlToggle enableSourceII;

    ControlLabel filterLabel;
    ControlRadioSlim filterSelect;
    int activeFilter = 0;
    ControlRadio filterRoute;
    std::array<FilterPanel, 2> filters;
    ControlToggle enableFilterA;
    ControlToggle enableFilterB;

    GlobalPanel globalPanel;
    ZavrinPanel zavrinPanel;
    ModulationPanel modulationPanel;
    ModMap modMap;

    bool mapShowing = false;
    float fadeProgress = 0.0f; // progress of the running slide, 0..1
    float fadeAlpha = 1.0f;    // the map's offset per its height: 1 = all the way down (hidden), 0 = up

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Main)
};
