/*
 * Builds one source panel from the shared parameters, stacks its pages, tool panel, editing layer
 * and lights in a fixed order, and places them as fractions of the panel's size on each resize.
 * The settings radio chooses which of the three wave-shaping pages shows, through
 * setActiveSettings, which keeps one of them visible. When the editing layer's potentials change,
 * the shared wave view is redrawn, but only while this source's display is the active one.
 */
#include "source/SourceComponent.h"

#include "params/Params.h"
#include "source/SourceStyle.h"
#include "source/view/WaveGLComponent.h"

const juce::StringArray SourceComponent::SettingsViewValues { "Amp", "Warp", "Edge" };

// Any source index other than 0 gives the lights the second source's parameters.
SourceComponent::SourceComponent (Params& params, juce::uint8 sourceIndex, juce::Component& waveView)
    : source (sourceIndex),
      generalPage (params, sourceIndex),
      simulationPanel (params, sourceIndex),
      valuesPage (params, sourceIndex),
      mixPage (params, sourceIndex),
      editingLayer (params, sourceIndex),
      cursorToolPanel (params, sourceIndex, editingLayer.sampleStore),
      savePanel (params, sourceIndex),
      reinitPanel (params, sourceIndex),
      ampPage (params, sourceIndex),
      warpPage (params, sourceIndex),
      edgePage (params, sourceIndex),
      lights (params.synthParams.sources[sourceIndex == 0 ? 0 : 1], sourceIndex)
{
    // The panel itself takes no clicks, but its children do, so clicks on its empty parts fall
    // through.
    setInterceptsMouseClicks (false, true);
    // Captures params and waveView by reference, so both must outlive this component.
    editingLayer.onPotentialsChanged = [this, &params, &waveView] {
        if (params.activeDisplay.load() != source)
            return;
        // A WaveGLComponent renders its image again; any other view only repaints.
        if (auto* view = dynamic_cast<WaveGLComponent*> (&waveView))
            view->renderImage();
        else
            waveView.repaint();
    };
    const auto accent = SourceStyle::accent (source);

    // Later children lie above earlier ones.
    addAndMakeVisible (waveDisplayArea);
    // The display area takes no clicks, so the editing layer, given the same bounds, receives
    // them.
    waveDisplayArea.setInterceptsMouseClicks (false, false);
    for (auto* child :
         std::initializer_list<juce::Component*> { &cursorToolPanel, &editingLayer, &simulationPanel, &valuesPage,
                                                   &savePanel, &generalPage, &reinitPanel, &mixPage, &ampPage })
        addAndMakeVisible (child);
    // The warp and edge pages start hidden, so the amp page shows until the radio picks another.
    addChildComponent (warpPage);
    addChildComponent (edgePage);
    addAndMakeVisible (settingsRadio);

    settingsRadio.setup (SettingsViewValues, false, ampView + 1,
                         "(Settings View) Selects which settings to display for the source", accent,
                         [this] (int index) { setActiveSettings (index); });

    // Added last, the lights lie above every other child; since they take no clicks, the pages
    // under them still get theirs.
    addAndMakeVisible (lights);

    cursorToolPanel.onCursorModeChanged = [this] (int mode) { editingLayer.setCursorMode (mode); };
}

SourceComponent::~SourceComponent() = default;

juce::Component& SourceComponent::getSettingsPage (int index)
{
    switch (index)
    {
        case warpView: return warpPage;
        case edgeView: return edgePage;
        default: return ampPage;
    }
}

void SourceComponent::setActiveSettings (int index)
{
    // The same index again changes nothing and costs no repaint.
    if (index == activeSettings)
        return;
    activeSettings = index;
    ampPage.setVisible (index == ampView);
    warpPage.setVisible (index == warpView);
    edgePage.setVisible (index == edgeView);
    // Every page is hidden for an index outside the three views, so only an index in range
    // repaints a page.
    if (index >= ampView && index <= edgeView)
        getSettingsPage (index).repaint();
    repaint();
}

void SourceComponent::resized()
{
    const int w = getWidth(), h = getHeight();
    const auto p = [w] (float f) { return SourceStyle::fraction (f, w); };
    const auto q = [h] (float f) { return SourceStyle::fraction (f, h); };

    // The lights' images are laid out over the whole panel, so they cover all of it.
    lights.setBounds (getLocalBounds());

    // The centre column: the tool panel, and inside it the editing layer over the display.
    const int cw = p (0.287f);
    const int cx = w / 2 - cw / 2 - p (0.001f);
    cursorToolPanel.setBounds (cx, h / 2 + q (0.01f) - q (0.421f) / 2, cw, q (0.421f));
    // The display shares the tool panel's left edge, width and vertical centre, at 0.242 of the
    // height against the panel's 0.421.
    const juce::Rectangle<int> display (cx, h / 2 + q (0.01f) - q (0.242f) / 2, cw, q (0.242f));
    editingLayer.setBounds (display);
    waveDisplayArea.setBounds (display);

    // The left side: general and simulation on top, values and save facing each other,
    // the settings radio over the wave-shaping pages, reinit and mix at the bottom.
    const int u = p (0.023f), top = q (0.038f);
    const int lw = p (0.144f), lh = q (0.181f);
    const int b = u + lw + p (0.012f), c = lw + p (0.043f);
    const int d = u + p (0.005f), e = p (0.23f);
    const int rh = q (0.242f);
    const int row2 = top + lh + q (0.026f);
    const int row3 = row2 + rh + q (0.023f);
    const int pagesHeight = rh + q (0.002f);
    const int gap = juce::roundToInt (5.0f * Constants::UI_SCALE);
    // m2 holds the radio and a gap but never exceeds the pages' height; m4 is capped at what
    // remains, so the pages' height below stays zero or more.
    const int m2 = juce::jmin (pagesHeight, gap + Constants::RADIO_HEIGHT);
    const int m3 = juce::jmin (gap, m2);
    const int mn = juce::jmin (e, gap);
    const int m4 = juce::jmin (gap, pagesHeight - m2);

    generalPage.setBounds (u, top, lw, lh);
    simulationPanel.setBounds (b + p (0.001f), top, c, lh);
    valuesPage.setBounds (d, row2, e, rh);
    savePanel.setBounds (w - u - e, row2, e, rh);
    reinitPanel.setBounds (u, q (0.781f), lw, lh - q (0.009f));
    mixPage.setBounds (b, q (0.781f), c, lh - q (0.009f));
    // The radio is centred in what m2 leaves below m3, and its width is cut by at most what e - mn
    // allows, so it never goes negative.
    settingsRadio.setBounds (d + mn, row3 + m3 + (m2 - m3 - Constants::RADIO_HEIGHT) / 2,
                             (e - mn) - juce::jmin (p (0.042f), e - mn), Constants::RADIO_HEIGHT);
    for (auto* page : std::initializer_list<juce::Component*> { &ampPage, &warpPage, &edgePage })
        page->setBounds (d, row3 + m2 + m4, e, pagesHeight - m2 - m4);
}
