// The main panel in the real editor: its layout at a few scales, the source and filter
// pages with their selectors and switches, the modulation map's slides and selection, and
// a picture of the whole editor.

#include "editor/Main.h"
#include "shared/Constants.h"
#include "support/EditorOnScreen.h"
#include "support/GuiSupport.h"
#include "support/PeerInput.h"
#include "support/XScreen.h"
#include "widgets/ModButton.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

namespace
{
// The destructor sets the UI scale back to 1, even when an assertion ends the test early, so later
// tests start at the base scale.
struct ScaleRestorer
{
    ~ScaleRestorer() { Constants::setUiScale (1.0f); }
};

// The normalised value is converted back to the parameter's own range, so the switches and the
// routing choice read as 0 or 1.
float parameterValue (QuorvaneAudioProcessor& processor, const char* id)
{
    auto* p = processor.params.apvts.getParameter (id);
    return p->convertFrom0to1 (p->getValue());
}

// The button among root's children (at any depth) that shows text.
juce::Button* findButton (juce::Component& root, const juce::String& text)
{
    // The search is depth-first in child order: a child button is checked, then everything below
    // it, and only then its next sibling. The first match wins, and nullptr means no button
    // anywhere has that text.
    for (auto* child : root.getChildren())
    {
        if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getButtonText() == text)
            return button;
        if (auto* found = findButton (*child, text))
            return found;
    }
    return nullptr;
}

// Modulation buttons placed on the main panel as the panels will place theirs.
struct ModButtons
{
    // The buttons are owned by the vector but placed on the main panel. They sit 15 by 15 at y
    // 200, starting at x 700 and 30 pixels apart, so the first destination is at 700 and the
    // second at 730.
    ModButtons (Main& mainPanel, ModulatorParams& matrix, std::initializer_list<DestinationType> destinations)
    {
        int x = 700;
        for (const auto d : destinations)
        {
            auto& button = *buttons.emplace_back (std::make_unique<ModButton> (matrix));
            button.setup (d, 0, Constants::NEUTRAL_COLOR.withAlpha (1.0f));
            mainPanel.addAndMakeVisible (button);
            button.setBounds (x, 200, 15, 15);
            x += 30;
        }
    }

    // The index of the one selected button, -1 for none, -2 for more than one.
    int selected() const
    {
        // For example, button 1 alone selected gives 1. Buttons 0 and 1 both selected make the
        // index go 0, then -2, and it stays at -2 for any later match. Nothing selected leaves -1.
        int index = -1;
        for (size_t i = 0; i < buttons.size(); ++i)
            if (buttons[i]->isSelected())
                index = index == -1 ? (int) i : -2;
        return index;
    }

    std::vector<std::unique_ptr<ModButton>> buttons;
};

// Every position the map takes, in order.
struct MapMoves : juce::ComponentListener
{
    // The listener is added in the constructor and removed in the destructor, so an object scoped
    // to one step records only the moves made during that step.
    explicit MapMoves (juce::Component& mapToFollow) : map (mapToFollow) { map.addComponentListener (this); }
    ~MapMoves() override { map.removeComponentListener (this); }

    void componentMovedOrResized (juce::Component& moved, bool wasMoved, bool) override
    {
        // Only moves are recorded; a resize that keeps the position adds nothing.
        if (wasMoved)
        {
            ys.push_back (moved.getY());
            // The callback runs after the new y has been pushed, so inside it ys.size() already
            // counts the move that called it.
            if (onMove)
                onMove();
        }
    }

    juce::Component& map;
    std::vector<int> ys;
    std::function<void()> onMove;
};

// Equal neighbours fail the check, and an empty or one-element list passes. With rising false,
// {687, 670, 653} passes and {687, 687} fails.
bool strictlyMonotonic (const std::vector<int>& ys, bool rising)
{
    for (size_t i = 1; i < ys.size(); ++i)
        if (rising ? ys[i] <= ys[i - 1] : ys[i] >= ys[i - 1])
            return false;
    return true;
}
} // namespace

TEST (MainPanel, LaysOutItsChildrenFromItsSizeAndTheScale)
{
    // Locals are destroyed in reverse order, so the scale goes back to 1 only after the editor and
    // its window are gone.
    ScaleRestorer restore;
    EditorOnScreen shown;
    ASSERT_TRUE (shown.waitUntilShowing());
    auto& editor = *shown.editor;
    auto& main = editor.getMainPanel();

    using Rect = juce::Rectangle<int>;
    struct Child
    {
        const char* name;
        std::function<Rect()> bounds;
    };
    // The entries here line up by index with each Scale's expected list, so adding a child needs a
    // rectangle at the same index in every scale.
    const Child children[] = {
        { "source selector", [&] { return main.getSourceSelect().getBounds(); } },
        { "filter selector", [&] { return main.getFilterSelect().getBounds(); } },
        { "source I switch", [&] { return main.getSourceEnable (0).getBounds(); } },
        { "source II switch", [&] { return main.getSourceEnable (1).getBounds(); } },
        { "filter A switch", [&] { return main.getFilterEnable (0).getBounds(); } },
        { "filter B switch", [&] { return main.getFilterEnable (1).getBounds(); } },
        { "filter page B", [&] { return main.getFilterPanel (1).getBounds(); } },
        { "routing switch", [&] { return main.getFilterRoute().getBounds(); } },
        { "global panel", [&] { return main.getGlobalPanel().getBounds(); } },
        { "Zavrin panel", [&] { return main.getZavrinPanel().getBounds(); } },
        { "modulation pages", [&] { return main.getModulationPanel().getBounds(); } },
        { "map (hidden)", [&] { return main.getModMap().getBounds(); } },
        { "map frame (hidden)", [&] { return main.getMapFrame().getBounds(); } },
        { "source panel II", [&] { return main.getSourcePanel (1).getBounds(); } },
    };
    struct Scale
    {
        int editorWidth, editorHeight;
        std::vector<Rect> expected;
    };
    // At the base size the last child fills 1035 x 690 of the 770-high editor. The second scale is
    // 691 / 770, about 0.897: 400 becomes 359 and 690 becomes 619.
    const Scale scales[] = {
        { 1035,
          770,
          { { 400, 30, 44, 22 },
            { 592, 30, 44, 22 },
            { 401, 56, 18, 18 },
            { 423, 56, 18, 18 },
            { 593, 56, 18, 18 },
            { 615, 56, 18, 18 },
            { 651, 26, 195, 125 },
            { 656, 29, 26, 65 },
            { 859, 26, 150, 125 },
            { 786, 351, 223, 148 },
            { 655, 491, 353, 168 },
            { 390, 687, 254, 144 },
            { 384, 677, 264, 174 },
            { 0, 0, 1035, 690 } } },
        // 929 x 691 (a 1366 x 768 display): the scale 691 / 770.
        { 929,
          691,
          { { 359, 27, 38, 20 },
            { 533, 27, 38, 20 },
            { 360, 51, 15, 15 },
            { 379, 51, 15, 15 },
            { 534, 51, 15, 15 },
            { 553, 51, 15, 15 },
            { 584, 24, 175, 112 },
            { 589, 26, 23, 58 },
            { 771, 24, 135, 112 },
            { 706, 315, 200, 132 },
            { 588, 440, 317, 150 },
            { 350, 616, 228, 128 },
            { 344, 606, 238, 156 },
            { 0, 0, 929, 619 } } },
        // Half the base size: the slim selectors' buttons are 9 pixels wide, 2 apart.
        { 518,
          385,
          { { 201, 15, 23, 11 },
            { 296, 15, 23, 11 },
            { 201, 28, 9, 9 },
            { 213, 28, 9, 9 },
            { 296, 28, 9, 9 },
            { 308, 28, 9, 9 },
            { 326, 13, 97, 62 },
            { 329, 14, 13, 32 },
            { 430, 13, 75, 62 },
            { 394, 175, 111, 74 },
            { 328, 245, 176, 84 },
            { 196, 343, 127, 71 },
            { 192, 337, 133, 87 },
            { 0, 0, 518, 345 } } },
    };
    for (const auto& scale : scales)
    {
        // The layout is checked straight after setSize, so resizing has to lay out the children at
        // once, with no message pumping.
        editor.setSize (scale.editorWidth, scale.editorHeight);
        for (size_t i = 0; i < std::size (children); ++i)
            EXPECT_EQ (children[i].bounds(), scale.expected[i])
                << children[i].name << " at " << scale.editorWidth << "x" << scale.editorHeight;

        // The captions sit beside their selectors, the wave view on the shown display area.
        const auto sourceSelect = main.getSourceSelect().getBounds();
        const auto filterSelect = main.getFilterSelect().getBounds();
        EXPECT_EQ (main.getSourceLabel().getX(), sourceSelect.getRight() + Constants::LABEL_GAP);
        EXPECT_EQ (main.getSourceLabel().getWidth(), main.getSourceLabel().getTrueWidth());
        EXPECT_LT (main.getFilterLabel().getRight(), filterSelect.getX());
        auto& area = main.getSourcePanel (0).waveDisplayArea;
        // The wave view is a child of the main panel and not of the source page. Its bounds must
        // equal the display area's bounds converted into the main panel's coordinates.
        EXPECT_EQ (main.getWaveView().getBounds(), main.getLocalArea (&area, area.getLocalBounds()));
    }
    // After the loop the last scale, 518 x 385, is still applied, which is why this check is taken
    // at half size; the base size is then restored and checked again.
    EXPECT_EQ (main.getWaveView().getBounds(), juce::Rectangle<int> (184, 134, 149, 83)) << "at half size";
    editor.setSize (1035, 770);
    EXPECT_EQ (main.getWaveView().getBounds(), juce::Rectangle<int> (368, 269, 297, 167));
}

TEST (MainPanel, SelectorsShowOnePageAndSwitchesReachTheirParameters)
{
    EditorOnScreen shown;
    ASSERT_TRUE (shown.waitUntilShowing());
    auto& main = shown.editor->getMainPanel();
    auto& hub = shown.processor.params;
    PeerInput input (main);

    struct Pages
    {
        int source, filter;
    };
    // Each expectation is checked everywhere the shown pages appear: the panel's own index, the
    // shared activeDisplay, both selectors, the visibility of all four pages, which source renders
    // (shown and enabled only), and the wave view being on top.
    const auto expectPages = [&] (Pages expected, const char* after) {
        EXPECT_EQ (main.getActiveSource(), expected.source) << after;
        EXPECT_EQ (hub.activeDisplay.load(), expected.source) << after;
        EXPECT_EQ (main.getSourceSelect().getSelectedIndex(), expected.source) << after;
        EXPECT_EQ (main.getSourcePanel (0).isVisible(), expected.source == 0) << after;
        EXPECT_EQ (main.getSourcePanel (1).isVisible(), expected.source == 1) << after;
        EXPECT_EQ (main.getActiveFilter(), expected.filter) << after;
        EXPECT_EQ (main.getFilterSelect().getSelectedIndex(), expected.filter) << after;
        EXPECT_EQ (main.getFilterPanel (0).isVisible(), expected.filter == 0) << after;
        EXPECT_EQ (main.getFilterPanel (1).isVisible(), expected.filter == 1) << after;
        // Only the shown source renders its display, and the view lies on top of its page.
        EXPECT_EQ (hub.synthParams.sources[0].isRenderingActive(), expected.source == 0 && hub.sourceEnabled[0])
            << after;
        EXPECT_EQ (hub.synthParams.sources[1].isRenderingActive(), expected.source == 1 && hub.sourceEnabled[1])
            << after;
        auto& area = main.getSourcePanel (expected.source).waveDisplayArea;
        EXPECT_EQ (main.getWaveView().getBounds(), main.getLocalArea (&area, area.getLocalBounds())) << after;
        // The last child is painted last, so this keeps the wave view drawn over the source page
        // it sits on.
        EXPECT_EQ (main.getChildren().getLast(), &main.getWaveView()) << after;
    };

    struct Click
    {
        ControlRadioSlim& selector;
        int button;
        Pages expected;
        const char* name;
    };
    // Clicking the already selected button changes nothing, and the filter page chosen stays as
    // the source pages switch, as the expected pairs show.
    const Click clicks[] = {
        { main.getSourceSelect(), 0, { 0, 0 }, "I while I is shown" },
        { main.getSourceSelect(), 1, { 1, 0 }, "II" },
        { main.getSourceSelect(), 1, { 1, 0 }, "II again" },
        { main.getFilterSelect(), 1, { 1, 1 }, "B" },
        { main.getSourceSelect(), 0, { 0, 1 }, "I" },
        { main.getFilterSelect(), 0, { 0, 0 }, "A" },
        { main.getSourceSelect(), 1, { 1, 0 }, "II last" },
    };
    expectPages ({ 0, 0 }, "opening");
    for (const auto& c : clicks)
    {
        input.click (*c.selector.getButton (c.button));
        expectPages (c.expected, c.name);
    }

    // Each switch flips its own parameter; the shown source's display follows its switch.
    struct Switch
    {
        ControlToggle& toggle;
        const char* id;
    };
    const Switch switches[] = {
        { main.getSourceEnable (0), "enabledSource_I" },
        { main.getSourceEnable (1), "enabledSource_II" },
        { main.getFilterEnable (0), "filterEnabled_A" },
        { main.getFilterEnable (1), "filterEnabled_B" },
    };
    for (const auto& s : switches)
    {
        // The parameter is read before each click as 0 or 1. After the click it must be the other
        // value, and the toggle shows on exactly when it was 0 before.
        const float before = parameterValue (shown.processor, s.id);
        input.click (s.toggle);
        EXPECT_EQ (parameterValue (shown.processor, s.id), 1.0f - before) << s.id;
        EXPECT_EQ (s.toggle.getToggleState(), before < 0.5f) << s.id;
    }
    // Source II is the shown page after the last selector click, and its switch was flipped in the
    // loop, so its rendering must follow that flag. A second flip checks the same thing again.
    EXPECT_EQ (hub.synthParams.sources[1].isRenderingActive(), hub.sourceEnabled[1].load());
    input.click (main.getSourceEnable (1));
    EXPECT_EQ (hub.synthParams.sources[1].isRenderingActive(), hub.sourceEnabled[1].load());

    auto& route = main.getFilterRoute();
    // Button 1 gives the routing value 1 and button 0 gives 0, as the messages name them;
    // selecting 0 last also leaves the selector on index 0.
    input.click (*route.getButton (1));
    EXPECT_EQ (parameterValue (shown.processor, "filterRoute_"), 1.0f) << "serial";
    input.click (*route.getButton (0));
    EXPECT_EQ (parameterValue (shown.processor, "filterRoute_"), 0.0f) << "parallel";
    EXPECT_EQ (route.getSelectedIndex(), 0);

    // A new editor opens on the source shown last, and on filter A.
    shown.window.reset();
    shown.editor.reset (static_cast<QuorvaneAudioProcessorEditor*> (shown.processor.createEditor()));
    shown.window = std::make_unique<TestWindow> (*shown.editor);
    ASSERT_TRUE (shown.waitUntilShowing());
    auto& reopened = shown.editor->getMainPanel();
    // The shown source comes back as II from the shared activeDisplay, while the filter page
    // starts again on A.
    EXPECT_EQ (reopened.getActiveSource(), 1);
    EXPECT_EQ (reopened.getSourceSelect().getSelectedIndex(), 1);
    EXPECT_TRUE (reopened.getSourcePanel (1).isVisible());
    EXPECT_FALSE (reopened.getSourcePanel (0).isVisible());
    EXPECT_EQ (hub.activeDisplay.load(), 1);
    EXPECT_EQ (reopened.getActiveFilter(), 0);
}

TEST (MainPanel, MapSlidesInAndOutOnItsEventsAndKeepsTheSelection)
{
    EditorOnScreen shown;
    ASSERT_TRUE (shown.waitUntilShowing());
    auto& main = shown.editor->getMainPanel();
    auto& matrix = shown.processor.params.modulatorParams;
    // Button 0 stands for cutoff A and button 1 for resonance A, matching the event names in the
    // steps.
    ModButtons buttons (main, matrix, { destFilterCutA, destFilterQA });
    auto& map = main.getModMap();
    auto* closeButton = findButton (map, "X");
    ASSERT_NE (closeButton, nullptr);
    PeerInput input (main);
    // The value for down equals the map's y in the base-size layout, 687, and up is 168 pixels
    // higher.
    constexpr int up = 519, down = 687; // at the base size

    enum class Event
    {
        pressCutoff,
        pressResonance,
        pressClose,
        restoreResonanceB
    };
    enum class Motion
    {
        none,
        slideIn,
        slideOut
    };
    struct Step
    {
        const char* name;
        Event event;
        Motion motion;
        bool shownAfter;
        DestinationType destination;
        int selectedButton; // -1 none
    };
    // Each step gives the event, whether the map should slide and which way, whether it is shown
    // afterwards, the destination it should select, and the index of the one selected button.
    const Step steps[] = {
        { "cutoff A opens the map", Event::pressCutoff, Motion::slideIn, true, destFilterCutA, 0 },
        { "resonance A switches the open map", Event::pressResonance, Motion::none, true, destFilterQA, 1 },
        { "resonance A again closes it", Event::pressResonance, Motion::slideOut, false, destFilterQA, -1 },
        { "a state restore only refreshes the hidden map", Event::restoreResonanceB, Motion::none, false, destFilterQB,
          -1 },
        { "cutoff A opens it again", Event::pressCutoff, Motion::slideIn, true, destFilterCutA, 0 },
        { "a state restore only refreshes the open map", Event::restoreResonanceB, Motion::none, true, destFilterQB,
          0 },
        { "the X button closes it", Event::pressClose, Motion::slideOut, false, destFilterQB, -1 },
    };

    EXPECT_FALSE (map.isVisible());
    EXPECT_EQ (map.getY(), down);
    for (const auto& step : steps)
    {
        // This is made before the event and destroyed at the end of the iteration, so ys holds
        // only the moves this step caused.
        MapMoves moves (map);
        switch (step.event)
        {
            case Event::pressCutoff: input.click (*buttons.buttons[0]); break;
            case Event::pressResonance: input.click (*buttons.buttons[1]); break;
            case Event::pressClose: input.click (*closeButton); break;
            // The restore calls displayModSettings with false. The table expects this to change
            // the selected destination without moving the map or changing which button is
            // selected.
            case Event::restoreResonanceB: matrix.displayModSettings (destFilterQB, false); break;
        }
        // The sliding flag is checked right after the event, so a slide must start at once; the
        // map must also be visible while it moves.
        EXPECT_EQ (main.isMapSliding(), step.motion != Motion::none) << step.name;
        EXPECT_TRUE (map.isVisible() || step.motion == Motion::none) << step.name << ": visible while it slides";
        ASSERT_TRUE (waitUntil ([&] { return ! main.isMapSliding(); })) << step.name;

        EXPECT_EQ (main.isMapShowing(), step.shownAfter) << step.name;
        EXPECT_EQ (map.isVisible(), step.shownAfter) << step.name;
        EXPECT_EQ (main.getMapFrame().isVisible(), step.shownAfter) << step.name;
        EXPECT_EQ (map.getY(), step.shownAfter ? up : down) << step.name;
        // The frame stays 10 pixels above the map, as in the base layout where the frame's y is
        // 677 and the map's is 687.
        EXPECT_EQ (main.getMapFrame().getY(), map.getY() - 10) << step.name;
        EXPECT_EQ (map.getSelectedDestination(), step.destination) << step.name;
        // After a restore with the map open, the cutoff button stays selected even though the
        // destination is resonance B. A close deselects every button.
        EXPECT_EQ (buttons.selected(), step.selectedButton) << step.name;
        // Ten ticks, each moving the map one tenth of its height, toward its goal.
        if (step.motion == Motion::none)
            EXPECT_TRUE (moves.ys.empty()) << step.name;
        else
        {
            // Ten moves per slide: y must fall at each move for a slide in and rise at each move
            // for a slide out.
            EXPECT_EQ (moves.ys.size(), 10u) << step.name;
            EXPECT_TRUE (strictlyMonotonic (moves.ys, step.motion == Motion::slideOut)) << step.name;
        }
    }
}

TEST (MainPanel, MapSlideTurnsBackFromWhereTheMapIs)
{
    EditorOnScreen shown;
    ASSERT_TRUE (shown.waitUntilShowing());
    auto& main = shown.editor->getMainPanel();
    auto& matrix = shown.processor.params.modulatorParams;
    auto& map = main.getModMap();

    // Half-way up, the same destination again sends the map back down from there.
    MapMoves moves (map);
    int turnedAt = -1;
    // On the fifth reported move the same destination is asked for again, while the map is still
    // part-way up.
    moves.onMove = [&] {
        if (moves.ys.size() == 5)
        {
            turnedAt = moves.ys.back();
            matrix.displayModSettings (destZavrinAngle, true);
        }
    };
    matrix.displayModSettings (destZavrinAngle, true);
    ASSERT_TRUE (waitUntil ([&] { return ! main.isMapSliding(); }));

    // Stopping below 519 shows the turn happened before the map reached the top.
    ASSERT_GT (turnedAt, 519);
    // Every move after the fifth belongs to the way back, which must take the five remaining moves
    // downward and end hidden at 687.
    const std::vector<int> down (moves.ys.begin() + 5, moves.ys.end());
    ASSERT_EQ (down.size(), 5u) << "as many ticks back as it went";
    EXPECT_GT (down.front(), turnedAt) << "no jump to the top first";
    EXPECT_TRUE (strictlyMonotonic (down, true));
    EXPECT_EQ (down.back(), 687);
    EXPECT_FALSE (map.isVisible());
}

TEST (MainPanel, ClosingTheMapDeselectsOnlyTheButtonsOfItsOwnEditor)
{
    // Two editors, each with its own processor and modulation matrix, are shown at different
    // screen positions.
    EditorOnScreen first ({ 0, 0 });
    EditorOnScreen second ({ 860, 280 });
    ASSERT_TRUE (first.waitUntilShowing());
    ASSERT_TRUE (second.waitUntilShowing());
    auto& firstMain = first.editor->getMainPanel();
    auto& secondMain = second.editor->getMainPanel();
    ModButtons firstButtons (firstMain, first.processor.params.modulatorParams, { destFilterCutA });
    ModButtons secondButtons (secondMain, second.processor.params.modulatorParams, { destFilterCutA });

    PeerInput firstInput (firstMain), secondInput (secondMain);
    firstInput.click (*firstButtons.buttons[0]);
    secondInput.click (*secondButtons.buttons[0]);
    ASSERT_TRUE (waitUntil ([&] { return ! firstMain.isMapSliding() && ! secondMain.isMapSliding(); }));
    ASSERT_EQ (firstButtons.selected(), 0);
    ASSERT_EQ (secondButtons.selected(), 0) << "a click selects within its own editor";

    // The X button is looked up in the first editor's map only. Closing it must leave the second
    // editor's map open and its button selected.
    firstInput.click (*findButton (firstMain.getModMap(), "X"));
    ASSERT_TRUE (waitUntil ([&] { return ! firstMain.isMapSliding(); }));
    EXPECT_FALSE (firstMain.getModMap().isVisible());
    EXPECT_EQ (firstButtons.selected(), -1);
    EXPECT_EQ (secondButtons.selected(), 0) << "the other editor's button stays selected";
    EXPECT_TRUE (secondMain.isMapShowing());
    EXPECT_TRUE (secondMain.getModMap().isVisible());
}

// Writes main-panel.png: the whole editor with source II shown and the map up, taken
// from the X screen, for people to look at.
TEST (MainPanel, PictureOfTheWholeEditor)
{
    EditorOnScreen shown;
    ASSERT_TRUE (shown.waitUntilShowing());
    auto& editor = *shown.editor;
    auto& main = editor.getMainPanel();
    // Pending repaints are flushed and messages pumped before the editor's screen area is grabbed,
    // so the capture shows the current state.
    const auto capture = [&] {
        editor.getPeer()->performAnyPendingRepaintsNow();
        pumpMessages (100);
        return XScreen::capture (editor.getScreenBounds());
    };
    // Areas are given in main-panel coordinates. Only y is shifted by the panel's offset inside
    // the editor, and a pixel counts when its brightness is above 0.5.
    const auto brightIn = [&] (const juce::Image& picture, juce::Rectangle<int> area) {
        int bright = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                bright += picture.getPixelAt (x, y + main.getY()).getBrightness() > 0.5f ? 1 : 0;
        return bright;
    };

    // With the map down: the logo, and the guide line above the display through the
    // face's window, teal and brighter than the rows beneath it.
    const auto face = capture();
    ASSERT_TRUE (face.isValid());
    EXPECT_GT (brightIn (face, { 414, 645, 207, 8 }), 20) << "the logo";
    // At the base size the wave view starts at y 269, so y 268 is the row just above it and y 272
    // is inside it.
    const auto line = face.getPixelAt (372, 268 + main.getY());
    const auto below = face.getPixelAt (372, 272 + main.getY());
    EXPECT_GT (line.getBrightness(), below.getBrightness() + 0.1f) << line.toDisplayString (false);
    // Green has to exceed red by more than 20 levels for the line to count as teal.
    EXPECT_GT (line.getGreen(), line.getRed() + 20) << line.toDisplayString (false);

    // Source II is shown and the map is opened on cutoff A. The capture waits until the slide has
    // ended.
    main.setActiveDisplay (1);
    shown.processor.params.modulatorParams.displayModSettings (destFilterCutA, true);
    ASSERT_TRUE (waitUntil ([&] { return ! main.isMapSliding(); }));
    const auto picture = capture();
    ASSERT_TRUE (picture.isValid());
    saveForInspection (picture, "main-panel");

    int inSourceIIColour = 0;
    // The button's bounds are relative to the selector, so adding the selector's position puts
    // them in main-panel coordinates, like the picture's offset rows.
    const auto selectedButton = main.getSourceSelect().getButtonBounds (1) + main.getSourceSelect().getPosition();
    for (int y = selectedButton.getY(); y < selectedButton.getBottom(); ++y)
        for (int x = selectedButton.getX(); x < selectedButton.getRight(); ++x)
            inSourceIIColour += coloursNear (picture.getPixelAt (x, y + main.getY()), Constants::SOURCE_II_COLOR, 40)
                                    ? 1
                                    : 0;
    EXPECT_GT (inSourceIIColour, 5) << "the selected II in source II's colour";
    // Only the top 30 rows of the map's area are counted, where its title is drawn.
    EXPECT_GT (brightIn (picture, main.getModMap().getBounds().withHeight (30)), 20) << "the map's title";
}
