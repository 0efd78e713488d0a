// Every control whole at every size the editor is given: at the base size, at the sizes the
// window fit chooses on small screens, and at the larger or differently shaped windows that
// hosts make when a person enlarges or maximises theirs. No control or caption of the editor
// hides another or is cut off, no caption lies on the engraved rules beside the logo, the
// layout keeps its proportions whole in the middle of the window, and the modulation map's
// amount boxes lie in the window of the map's frame.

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

// A size of the editor: the fit's on a screen of that size, or a host window's as it is.
struct EditorSize
{
    int width, height;
    bool fittedToScreen;
};
constexpr EditorSize editorSizes[] = {
    { 1920, 1080, true }, { 1366, 768, true }, { 1280, 720, true }, { 800, 600, true },
    { 1366, 749, false }, { 1400, 825, false }, { 1920, 1036, false }, { 1035, 1000, false }, { 1800, 1000, false },
    { 2560, 1440, false },
};

juce::String nameOf (EditorSize size)
{
    return (size.fittedToScreen ? "fitted to " : "host window ") + juce::String (size.width) + "x"
           + juce::String (size.height);
}

// Captions that lie on one of the rules beside the logo.
juce::StringArray captionsOnTheLogoRules (Main& main)
{
    juce::StringArray found;
    for (const auto& piece : LayoutFaults::piecesOf (main))
        if (dynamic_cast<const juce::Label*> (piece.component) != nullptr)
            for (const auto& rule : main.getLogoRules())
                if (piece.area.intersects (rule))
                    found.add (piece.name + " " + piece.area.toString() + " on the rule " + rule.toString());
    return found;
}

// The real editor on screen, sized as the fit sizes it on a given screen or as a host does.
class EditorLayout : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE (shown.waitUntilShowing()); }

    void sizeAs (EditorSize size)
    {
        if (size.fittedToScreen)
        {
            const auto fit = fitWindowToDisplay (size.width, size.height, baseWidth, baseHeight);
            editor.setSize (fit->width, fit->height);
        }
        else
        {
            editor.setSize (size.width, size.height);
        }
    }

    ScaleRestorer restore;
    EditorOnScreen shown;
    QuorvaneAudioProcessorEditor& editor = *shown.editor;
    Main& main = editor.getMainPanel();
};
} // namespace

// Header, main panel and footer together: the base size's proportions at one scale, whole
// inside the window and in its middle; the wave view keeps its shape. A window at least as
// large as the base size shows the base size's layout, every control where it is there.
TEST_F (EditorLayout, KeepsItsProportionsWholeInTheMiddleOfAnyWindow)
{
    const auto waveViewShape = [this] {
        const auto view = main.getWaveView().getBounds();
        return (float) view.getWidth() / (float) view.getHeight();
    };
    const float baseShape = waveViewShape();
    const auto placesOfPieces = [this] {
        juce::StringArray places;
        for (auto* panel : { (juce::Component*) &editor.getHeader(), (juce::Component*) &main,
                             (juce::Component*) &editor.getFooter() })
            for (const auto& piece : LayoutFaults::piecesOf (*panel))
                places.add (piece.name + " " + piece.area.toString());
        return places;
    };
    const auto basePlaces = placesOfPieces();

    for (const auto size : editorSizes)
    {
        SCOPED_TRACE (nameOf (size));
        sizeAs (size);
        deliverPostedMessages();
        const auto layout =
            editor.getHeader().getBounds().getUnion (main.getBounds()).getUnion (editor.getFooter().getBounds());
        const auto window = editor.getLocalBounds();
        EXPECT_TRUE (window.contains (layout)) << layout.toString() << " in " << window.toString();
        EXPECT_NEAR ((float) layout.getWidth() / (float) layout.getHeight(), (float) baseWidth / (float) baseHeight,
                     0.005f)
            << layout.toString();
        EXPECT_TRUE (layout.getWidth() == window.getWidth() || layout.getHeight() == window.getHeight()
                     || layout.getWidth() == baseWidth)
            << "as large as the window allows, up to the base size: " << layout.toString() << " in "
            << window.toString();
        EXPECT_LE (std::abs (layout.getX() - (window.getRight() - layout.getRight())), 1) << layout.toString();
        EXPECT_LE (std::abs (layout.getY() - (window.getBottom() - layout.getBottom())), 1) << layout.toString();
        EXPECT_NEAR (waveViewShape(), baseShape, 0.03f * baseShape) << main.getWaveView().getBounds().toString();
        if (window.getWidth() >= baseWidth && window.getHeight() >= baseHeight)
        {
            EXPECT_EQ (placesOfPieces().joinIntoString ("\n"), basePlaces.joinIntoString ("\n"));
        }
    }
}

// Every page shows once at each size: the n-th look shows the n-th page of every selector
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
    for (const auto size : editorSizes)
    {
        sizeAs (size);
        for (int source = 0; source < 2; ++source)
        {
            main.setActiveDisplay (source);
            auto& sourcePanel = main.getSourcePanel (source);
            for (int look = 0; look < looks; ++look)
            {
                SCOPED_TRACE (nameOf (size) + ", source " + juce::String (source) + ", look " + juce::String (look));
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
                EXPECT_EQ (captionsOnTheLogoRules (main).joinIntoString ("\n"), juce::String());
            }
        }
    }
}

TEST_F (EditorLayout, TheModulationMapsBoxesLieWholeInItsFramesWindow)
{
    auto& map = main.getModMap();

    main.handleModMapDisplay (destFilterCutA, true);
    ASSERT_TRUE (waitUntil ([&] { return ! main.isMapSliding(); }));

    for (const auto size : editorSizes)
    {
        sizeAs (size);
        SCOPED_TRACE (nameOf (size));
        EXPECT_EQ (LayoutFaults::find (map).joinIntoString ("\n"), juce::String());
        for (const auto& piece : LayoutFaults::piecesOf (map))
            EXPECT_EQ (LayoutFaults::coveredPixels (main.getMapFrame(), map, piece.area), 0)
                << piece.name << " " << piece.area.toString() << " lies under the map's frame";
    }
}

namespace
{
// What is wrong with an editor's layout at the shared scale: pieces that hide each other or
// are cut off, and a layout that is not the base size at that scale, whole and in the middle
// of the editor's window.
juce::StringArray layoutFaultsOf (QuorvaneAudioProcessorEditor& editor)
{
    juce::StringArray faults;
    for (auto* panel : { (juce::Component*) &editor.getHeader(), (juce::Component*) &editor.getMainPanel(),
                         (juce::Component*) &editor.getFooter() })
        faults.addArray (LayoutFaults::find (*panel));

    const auto layout = editor.getHeader().getBounds().getUnion (editor.getMainPanel().getBounds()).getUnion (
        editor.getFooter().getBounds());
    const auto window = editor.getLocalBounds();
    const float scale = Constants::UI_SCALE;
    const juce::Rectangle<int> expected (juce::roundToInt ((float) baseWidth * scale),
                                         juce::roundToInt ((float) baseHeight * scale));
    if (std::abs (layout.getWidth() - expected.getWidth()) > 1
        || std::abs (layout.getHeight() - expected.getHeight()) > 1)
        faults.add ("the layout " + layout.toString() + " is not the base size at the shared scale "
                    + juce::String (scale));
    if (! window.contains (layout))
        faults.add ("the layout " + layout.toString() + " reaches past the window " + window.toString());
    if (std::abs (layout.getX() - (window.getRight() - layout.getRight())) > 1
        || std::abs (layout.getY() - (window.getBottom() - layout.getBottom())) > 1)
        faults.add ("the layout " + layout.toString() + " is not in the middle of the window " + window.toString());
    return faults;
}
} // namespace

// Two editors open in one process (a host with the plug-in on two tracks) at the sizes of a
// 1366x768 laptop: both at the fitted size, then one maximised. Both stay whole at the scale
// the smaller window needs, and when the small one closes the other takes the scale its own
// window allows.
TEST (EditorLayoutOfTwoEditors, EachIsWholeAtTheScaleTheSmallestWindowNeeds)
{
    ScaleRestorer restore;
    auto first = std::make_unique<EditorOnScreen> (juce::Point<int> { 0, 0 });
    EditorOnScreen second ({ 400, 200 });
    ASSERT_TRUE (first->waitUntilShowing());
    ASSERT_TRUE (second.waitUntilShowing());
    auto& small = *first->editor;
    auto& large = *second.editor;

    const auto expectBothWhole = [&] (const char* when) {
        SCOPED_TRACE (when);
        deliverPostedMessages();
        EXPECT_EQ (layoutFaultsOf (small).joinIntoString ("\n"), juce::String());
        EXPECT_EQ (layoutFaultsOf (large).joinIntoString ("\n"), juce::String());
        EXPECT_EQ (small.getUiScale(), Constants::UI_SCALE);
        EXPECT_EQ (large.getUiScale(), Constants::UI_SCALE);
    };

    const float fitted = 691.0f / 770.0f, maximised = 749.0f / 770.0f;
    small.setSize (929, 691);
    large.setSize (929, 691);
    EXPECT_NEAR (Constants::UI_SCALE, fitted, 1.0e-6f);
    expectBothWhole ("both at 929x691");

    large.setSize (1366, 749);
    EXPECT_NEAR (Constants::UI_SCALE, fitted, 1.0e-6f) << "the small window still needs its scale";
    expectBothWhole ("one maximised to 1366x749");
    EXPECT_EQ (small.getFooter().getHeight(), 36);
    EXPECT_FLOAT_EQ (small.getFooter().getVersionLabel().getFont().getHeight(), 12.0f);

    large.setSize (929, 691);
    expectBothWhole ("restored");
    large.setSize (1366, 749);
    small.setSize (1035, 770);
    EXPECT_NEAR (Constants::UI_SCALE, maximised, 1.0e-6f) << "the other window grew past what the maximised one needs";
    expectBothWhole ("the small one at the base size");
    small.setSize (929, 691);

    // The small editor closes: the scale rises to what the maximised window allows.
    first.reset();
    EXPECT_NEAR (Constants::UI_SCALE, maximised, 1.0e-6f);
    deliverPostedMessages();
    EXPECT_EQ (layoutFaultsOf (large).joinIntoString ("\n"), juce::String()) << "after the small one closed";
    EXPECT_EQ (large.getFooter().getHeight(), 39);
    EXPECT_FLOAT_EQ (large.getFooter().getVersionLabel().getFont().getHeight(), 13.0f);
}
