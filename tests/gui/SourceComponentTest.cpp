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

TEST_F (SourceComponentTest, SettingsRadioSwitchesPagesAndTouchesNoState)
{
    SourceComponent panel (params, 1, waveView);
    panel.setSize (panelWidth, panelHeight);
    WidgetWindow window (panel, panelWidth, panelHeight);
    // The lights lie above every other child, yet the clicks below reach the radio.
    ASSERT_EQ (panel.getChildComponent (panel.getNumChildComponents() - 1), &panel.getLights());

    // The default state arrives through the message loop; compare from there on.
    ASSERT_TRUE (waitUntil ([this] { return params.wasDefaultLoaded(); }));
    deliverPostedMessages();
    const auto before = parameterValues();
    auto& radio = panel.getSettingsRadio();
    const auto shownPages = [&] {
        juce::Array<int> shown;
        for (int i = 0; i < SourceComponent::SettingsViewValues.size(); ++i)
            if (panel.getSettingsPage (i).isVisible())
                shown.add (i);
        return shown;
    };
    EXPECT_EQ (shownPages(), juce::Array<int> (SourceComponent::ampView));
    EXPECT_EQ (radio.getSelectedIndex(), SourceComponent::ampView);

    for (const int index :
         { SourceComponent::warpView, SourceComponent::edgeView, SourceComponent::edgeView, SourceComponent::ampView })
    {
        SCOPED_TRACE (index);
        window.click (*radio.getButton (index));
        EXPECT_EQ (panel.getActiveSettings(), index);
        EXPECT_EQ (radio.getSelectedIndex(), index);
        EXPECT_EQ (shownPages(), juce::Array<int> (index));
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
