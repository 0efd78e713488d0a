// The source panel: the settings radio switches the wave-shaping pages through the lights
// that lie over everything, and switching pages changes no parameter and no state.

#include "support/ParameterValues.h"
#include "support/WidgetWindow.h"

#include "params/Params.h"
#include "processor/PluginProcessor.h"
#include "source/SourceComponent.h"

#include <gtest/gtest.h>

namespace
{
constexpr int panelWidth = 1035, panelHeight = 690;

class SourceComponentTest : public ::testing::Test
{
protected:
    SourceComponentTest() { Constants::initialiseFonts(); }

    std::vector<float> parameterValues() const { return parameterValuesOf (processor); }

    QuorvaneAudioProcessor processor;
    Params& params = processor.params;
    juce::Component waveView;
};
} // namespace

// The pages are the panel's own list: a page added to the list but left out of the
// constructor's children, getSettingsPage, resized() or the visibility switch fails here.
TEST_F (SourceComponentTest, SettingsRadioSwitchesPagesAndTouchesNoState)
{
    SourceComponent panel (params, 1, waveView);
    panel.setSize (panelWidth, panelHeight);
    WidgetWindow window (panel, panelWidth, panelHeight);
    // The lights lie above every other child, yet the clicks below reach the radio.
    ASSERT_EQ (panel.getChildComponent (panel.getNumChildComponents() - 1), &panel.getLights());

    const auto& names = SourceComponent::SettingsViewValues;
    ASSERT_EQ (names.size(), (int) SourceComponent::numSettingsViews) << "a page without its radio text";
    const auto place = panel.getSettingsPage (SourceComponent::ampView).getBounds();
    EXPECT_FALSE (place.isEmpty());
    for (int i = 0; i < names.size(); ++i)
    {
        auto& page = panel.getSettingsPage (i);
        EXPECT_EQ (page.getParentComponent(), &panel) << names[i] << " page is not a child of the panel";
        EXPECT_EQ (page.getBounds(), place) << names[i] << " page is not laid out in resized() with the others";
        for (int j = 0; j < i; ++j)
            EXPECT_NE (&page, &panel.getSettingsPage (j))
                << "getSettingsPage gives " << names[i] << " the page of " << names[j];
    }

    // The default state arrives through the message loop; compare from there on.
    ASSERT_TRUE (waitUntil ([this] { return params.wasDefaultLoaded(); }));
    deliverPostedMessages();
    const auto before = parameterValues();
    auto& radio = panel.getSettingsRadio();
    const auto shownPages = [&] {
        juce::Array<int> shown;
        for (int i = 0; i < names.size(); ++i)
            if (panel.getSettingsPage (i).isVisible())
                shown.add (i);
        return shown;
    };
    EXPECT_EQ (shownPages(), juce::Array<int> (SourceComponent::ampView));
    EXPECT_EQ (radio.getSelectedIndex(), SourceComponent::ampView);

    // Every page after the first, the last once more, then back to the first.
    std::vector<int> clicks;
    for (int i = 1; i < names.size(); ++i)
        clicks.push_back (i);
    clicks.push_back (names.size() - 1);
    clicks.push_back (SourceComponent::ampView);
    for (const int index : clicks)
    {
        SCOPED_TRACE (names[index]);
        window.click (*radio.getButton (index));
        EXPECT_EQ (panel.getActiveSettings(), index);
        EXPECT_EQ (radio.getSelectedIndex(), index);
        EXPECT_EQ (shownPages(), juce::Array<int> (index)) << "the visibility switch does not show this page alone";
    }
    deliverPostedMessages();
    EXPECT_EQ (parameterValues(), before);
}

TEST_F (SourceComponentTest, PictureOfBothPanelsWithTheirLights)
{
    for (int s : { 0, 1 })
    {
        SourceComponent panel (params, (juce::uint8) s, waveView);
        panel.setSize (panelWidth, panelHeight);
        WidgetWindow window (panel, panelWidth, panelHeight);
        params.apvts.getParameter (s == 0 ? "enabledSource_I" : "enabledSource_II")->setValueNotifyingHost (1.0f);
        params.apvts.getParameter ("filterRoute_")->setValueNotifyingHost (0.0f);
        params.activeDisplay = s;
        params.synthParams.sources[(size_t) s].setOutputLevel (1.0f);
        params.setEditorVisibility (this, true);
        EXPECT_TRUE (waitUntil (
            [&] { return panel.getLights().isActive() && panel.getLights().getCurrentLight() == 1 + 6 * s; }));
        EXPECT_TRUE (panel.getMixPage().getToFilterBBox().isVisible());
        pumpMessages (100);
        saveForInspection (window.snapshot(), "source-panel-" + juce::String (s == 0 ? "I" : "II"));
        params.setEditorVisibility (this, false);
    }
}
