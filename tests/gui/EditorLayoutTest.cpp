// Every control whole at the scales the window fit chooses: at the base size and at the
// sizes fitted to 1366x768 and 1280x720 screens, no control or caption of the editor hides
// another or is cut off, and the modulation map's amount boxes lie in the window of the
// map's frame.

#include "editor/PluginEditor.h"
#include "editor/WindowFit.h"
#include "shared/Constants.h"
#include "support/EditorOnScreen.h"
#include "support/GuiSupport.h"
#include "support/LayoutFaults.h"
#include "support/WidgetWindow.h"

#include <gtest/gtest.h>

namespace
{
struct ScaleRestorer
{
    ~ScaleRestorer() { Constants::setUiScale (1.0f); }
};

constexpr int baseWidth = QuorvaneAudioProcessorEditor::BASE_WIDTH;
constexpr int baseHeight = QuorvaneAudioProcessorEditor::BASE_HEIGHT;

struct Screen
{
    int width, height;
};
constexpr Screen screens[] = { { 1920, 1080 }, { 1366, 768 }, { 1280, 720 } };

juce::String screenName (Screen screen)
{
    return juce::String (screen.width) + "x" + juce::String (screen.height);
}

// The real editor on screen, sized as the fit sizes it on a given screen.
class EditorLayout : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE (shown.waitUntilShowing()); }

    void fitTo (Screen screen)
    {
        const auto fit = fitWindowToDisplay (screen.width, screen.height, baseWidth, baseHeight);
        editor.setSize (fit->width, fit->height);
    }

    ScaleRestorer restore;
    EditorOnScreen shown;
    QuorvaneAudioProcessorEditor& editor = *shown.editor;
    Main& main = editor.getMainPanel();
};
} // namespace

// Every page shows once at each scale: the n-th look shows the n-th page of every selector
// (as far as it has one), with the switches that show or hide rows.
TEST_F (EditorLayout, NoControlOrCaptionHidesAnotherOrIsCutOff)
{
    auto& synth = shown.processor.params.synthParams;
    const auto set = [] (juce::RangedAudioParameter& p, float value) {
        p.setValueNotifyingHost (p.convertTo0to1 (value));
    };

    const int settingsPages = SourceComponent::SettingsViewValues.size();
    constexpr int tools = Constants::cursorWave + 1;
    const int looks = juce::jmax (settingsPages, tools);
    for (const auto screen : screens)
    {
        fitTo (screen);
        for (int source = 0; source < 2; ++source)
        {
            main.setActiveDisplay (source);
            auto& sourcePanel = main.getSourcePanel (source);
            for (int look = 0; look < looks; ++look)
            {
                SCOPED_TRACE ("fitted to " + screenName (screen) + ", source " + juce::String (source) + ", look "
                              + juce::String (look));
                sourcePanel.setActiveSettings (look % settingsPages);
                sourcePanel.getCursorToolPanel().setActiveCursor (look % tools, false);
                main.setActiveFilter (look % 2);
                main.getModulationPanel().setActiveEnv (look % 2);
                main.getModulationPanel().setActiveLFO ((look / 2) % 2);
                set (*synth.zavrinMode_, (float) (look % 3));
                set (*synth.sources[(size_t) source].uiParams.autoSaveEdits_, (float) (look % 2));
                deliverPostedMessages();

                for (auto* panel : { (juce::Component*) &editor.getHeader(), (juce::Component*) &main,
                                     (juce::Component*) &editor.getFooter() })
                    EXPECT_EQ (LayoutFaults::find (*panel).joinIntoString ("\n"), juce::String());
            }
        }
    }
}

TEST_F (EditorLayout, TheModulationMapsBoxesLieWholeInItsFramesWindow)
{
    auto& map = main.getModMap();

    main.handleModMapDisplay (destFilterCutA, true);
    ASSERT_TRUE (waitUntil ([&] { return ! main.isMapSliding(); }));

    for (const auto screen : screens)
    {
        fitTo (screen);
        SCOPED_TRACE ("fitted to " + screenName (screen));
        EXPECT_EQ (LayoutFaults::find (map).joinIntoString ("\n"), juce::String());
        for (const auto& piece : LayoutFaults::piecesOf (map))
            EXPECT_EQ (LayoutFaults::coveredPixels (main.getMapFrame(), map, piece.area), 0)
                << piece.name << " " << piece.area.toString() << " lies under the map's frame";
    }
}
